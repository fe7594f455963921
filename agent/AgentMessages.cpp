/*
 * Decodes the agent's answers into the shared settings model. Handle picks a decoder by the first
 * byte, and each decoder reads its fields through TReader, which throws when an offset runs past
 * the end. Handle turns those throws, and answers for absent ZIZ rows, into a message on status
 * panel 1. After an answer is decoded, Answered records the request it answers, as hex, in
 * KnownReads. A device type answer announces the device once per type, replacing the ZIZ rows and
 * switching the window to the device page.
 */
#include "AgentMessages.h"

#include "AgentLog.h"
#include "AgentPages.h"
#include "AgentSettings.h"
#include "AgentWindow.h"
#include "HexBin.h"
#include "Translation.h"
#include "Vendorize.h"

namespace {

// Thrown where an answer ends before its layout does.
struct TIncompleteAnswer {};
// Thrown for an answer about a ZIZ row the list does not have.
struct TMissingRow {};

QString TypeName(const QByteArray& code)
{
    return DeviceTypeName(THexBin::BinToHex(code));
}

} // namespace

// Reads the fields of one answer; reading past its end throws.
class TAgentMessageHandler::TReader {
public:
    explicit TReader(const QByteArray& bytes) : FBytes(bytes) {}

    int Size() const { return static_cast<int>(FBytes.size()); }
    const QByteArray& Bytes() const { return FBytes; }
    quint8 At(int offset) const
    {
        if (offset >= FBytes.size())
            throw TIncompleteAnswer{};
        return static_cast<quint8>(FBytes[offset]);
    }
    // The bytes from offset to the end.
    QString Text(int offset) const
    {
        // Reading text at exactly the end is allowed and gives an empty string; only an offset
        // beyond the end throws.
        if (offset > FBytes.size())
            throw TIncompleteAnswer{};
        return QString::fromLatin1(FBytes.mid(offset));
    }
    QString IpAddress(int offset) const
    {
        // Reading the last byte first makes a short address throw before any part of it is
        // formatted.
        At(offset + 3);
        return QStringLiteral("%1.%2.%3.%4").arg(At(offset)).arg(At(offset + 1)).arg(At(offset + 2)).arg(At(offset + 3));
    }

private:
    // Only a reference is held, so the reader must not outlive the bytes it was given; Handle
    // keeps it local to one call.
    const QByteArray& FBytes;
};

TAgentMessageHandler::TAgentMessageHandler(TAgentSettings& settings, const TAgentWindow& window)
    : FSettings(settings), FWindow(window)
{
}

void TAgentMessageHandler::Announce(const QByteArray& code)
{
    const QString hex = THexBin::BinToHex(code);
    const QString found = Tr("Found device of type \"%1\"").arg(DeviceTypeName(hex));
    // Remembered rather than read back from panel 1, so that another message
    // there (port blocked, incomplete answer) does not re-announce the device
    // and throw away the queued commands with a page refresh.
    if (FAnnounced != found) {
        FAnnounced = found;
        // A new device type resets the ZIZ rows to that type's list and forgets the ZIZ page's
        // answers.
        FSettings.LVZiz = ZizRowsFor(hex);
        AgentPages::ForgetAnswers(apZiz, FSettings);
        FWindow.Show(apDevice);
        FSettings.StatusPanel1 = found;
    }
    // The bracketed code is refreshed on every type answer, whether or not it was announced.
    FSettings.LBDvType = QLatin1Char('[') + hex + QLatin1Char(']');
}

void TAgentMessageHandler::Handle(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    const TReader message(bytes);
    try {
        switch (message.At(0)) {
        case 0x7E:
            Download(message);
            break;
        case 0xB7:
            Device(message);
            break;
        case 0xCC:
            Clock(message);
            break;
        case 0xD7:
            Setting(message);
            break;
        case 0xD8:
            ConnectionStates(message);
            break;
        case 0xEC:
            SerialCode(message);
            break;
        default:
            break;
        }
    } catch (const TIncompleteAnswer&) {
        qCWarning(lcAgent) << "incomplete agent answer:" << THexBin::BinToHex(bytes);
        // Only B7 and D7 answers carry a sub-code worth showing, so a short D7 answer shows its
        // first two bytes and any other shows one.
        const int named = bytes.startsWith('\xB7') || bytes.startsWith('\xD7') ? 2 : 1; // command and sub-code
        FSettings.StatusPanel1 =
            Tr("Incomplete answer from the agent (%1).").arg(THexBin::BinToHex(bytes.left(named)));
    } catch (const TMissingRow&) {
        qCWarning(lcAgent) << "agent answer for a missing ZIZ row:" << THexBin::BinToHex(bytes);
        FSettings.StatusPanel1 =
            Tr("Answer from the agent for a missing ZIZ row (%1).").arg(THexBin::BinToHex(bytes.left(3)));
    }
}

void TAgentMessageHandler::Download(const TReader& message)
{
    if (FWindow.DownloadMessage)
        FWindow.DownloadMessage(message.Bytes());
    // The callback receives every 0x7E message first. A 0x9A answer with four address bytes also
    // names the blocked sender.
    if (message.Size() >= 6 && message.At(1) == 0x9A)
        FSettings.StatusPanel1 = Tr("Port blocked from: %1").arg(message.IpAddress(2));
}

void TAgentMessageHandler::Device(const TReader& message)
{
    const quint8 sub = message.At(1);
    switch (sub) {
    case 0x01:
        FSettings.LBDvSwVersion = Tr("Version: ") + message.Text(2);
        break;
    case 0x02:
        FSettings.LBDvVersDate = QLatin1Char('(') + message.Text(2) + QLatin1Char(')');
        break;
    case 0x04:
        FSettings.LinkEntryCaption = message.Text(2);
        FSettings.LinkEntryChecked = true;
        break;
    case 0x06:
        FSettings.LBDvHardware = message.Text(2);
        break;
    case 0x07: {
        // The whole rest is the code: the agent sends exactly two bytes.
        const QByteArray code = message.Bytes().mid(2);
        Announce(code);
        FSettings.LbDvClassName = TypeName(code);
        break;
    }
    case 0x05: // accepted, nothing to show
        break;
    // Unknown sub-codes return before Answered, so they are not recorded as answered.
    default:
        return;
    }
    Answered(message, 2);
}

void TAgentMessageHandler::Clock(const TReader& m)
{
    // A short answer keeps what was shown before the missing byte.
    FSettings.ShowDate(m.At(3) * 100 + m.At(4), m.At(2), m.At(1));
    FSettings.ShowTime(m.At(5), m.At(6), m.At(7));
    Answered(m, 1);
}

void TAgentMessageHandler::Setting(const TReader& m)
{
    const quint8 sub = m.At(1);
    // Flags: shorter answers are ignored.
    const bool hasFlag = m.Size() >= 3;
    switch (sub) {
    case 0x01:
        FSettings.EdMyIpAddress = m.IpAddress(2);
        break;
    case 0x02:
        FSettings.EdMySubnetMask = m.IpAddress(2);
        break;
    case 0x03:
        FSettings.EdMyDefaultGateway = m.IpAddress(2);
        break;
    case 0x04:
        FSettings.EdSysContact = m.Text(2);
        break;
    case 0x05:
        FSettings.EdSysName = m.Text(2);
        break;
    case 0x06:
        FSettings.EdSysLocation = m.Text(2);
        break;
    case 0x07:
        FSettings.EdReadCommunity = m.Text(2);
        break;
    case 0x08:
        FSettings.EdWriteCommunity = m.Text(2);
        break;
    case 0x09:
        FSettings.EdTrapCommunity = m.Text(2);
        break;
    case 0x0A:
        if (!hasFlag)
            return;
        FSettings.CBAllowWrite = m.At(2) == 0; // 0 means write access allowed
        break;
    case 0x0B:
        TrapAddresses(m);
        break;
    case 0x0C:
        if (!hasFlag)
            return;
        FSettings.CBSendTraps = m.At(2) != 0;
        break;
    case 0x0D:
        if (!hasFlag)
            return;
        FSettings.CBAuthSendTraps = m.At(2) != 0;
        break;
    case 0x0E:
        FSettings.EdAuthIpAddress = m.IpAddress(2);
        break;
    case 0x0F:
        // Type of service and time to live share sub-code 0x0F, one byte each.
        FSettings.EdTos = QString::number(m.At(2));
        FSettings.EdTtl = QString::number(m.At(3));
        break;
    case 0x10:
    case 0x11:
        ZizDescription(m, sub - 0x10, 2);
        break;
    case 0x12:
        // The row number is taken from the answer: D7 12 05 followed by text fills row 5, and the
        // text starts after the row byte.
        ZizDescription(m, m.At(2), 3);
        break;
    default:
        return;
    }
    Answered(m, sub == 0x12 ? 3 : 2); // D7 12 names its row
}

void TAgentMessageHandler::TrapAddresses(const TReader& m)
{
    // Read whole before the shown list changes: a short answer keeps it.
    const QString unused = QStringLiteral("0.0.0.0");
    QStringList addresses;
    for (int place = 0; place < 10; ++place) {
        const QString address = m.IpAddress(2 + 4 * place);
        if (address != unused)
            addresses << address;
    }
    FSettings.LBTrapAddresses = addresses;
}

void TAgentMessageHandler::ZizDescription(const TReader& m, int row, int textStart)
{
    // The text is read before the row check, so a short answer is reported as incomplete rather
    // than as a missing row.
    const QString text = m.Text(textStart);
    if (row >= FSettings.LVZiz.size())
        throw TMissingRow{};
    FSettings.LVZiz[row].Description = text;
}

void TAgentMessageHandler::ConnectionStates(const TReader& m)
{
    // An answer under five bytes, which is fewer than two states, leaves the shown states as they
    // were.
    if (m.Size() < 5)
        return;
    const int rows = static_cast<int>(FSettings.LVZiz.size());
    // The states are two-byte codes from offset 1, one per row; a 7-byte answer holds three codes,
    // at offsets 1, 3 and 5, and fills at most three rows.
    for (int row = 0, offset = 1; offset + 1 < m.Size() && row < rows; ++row, offset += 2)
        FSettings.LVZiz[row].ConnectionState = TypeName(m.Bytes().mid(offset, 2));
    Answered(m, 1);
}

void TAgentMessageHandler::SerialCode(const TReader& m)
{
    constexpr int codeStart = 11;
    // The serial code starts at offset 11 and ends at the first zero byte; without a zero byte the
    // shown code is emptied.
    const qsizetype end = m.Bytes().indexOf('\0', codeStart);
    FSettings.LBDvSerialCode = end < 0 ? QString() : QString::fromLatin1(m.Bytes().mid(codeStart, end - codeStart));
    Answered(m, 1);
}

void TAgentMessageHandler::Answered(const TReader& m, int requestLength)
{
    // The request is taken as the answer's first requestLength bytes and stored as hex text.
    FSettings.KnownReads.insert(THexBin::BinToHex(m.Bytes().left(requestLength)));
}
