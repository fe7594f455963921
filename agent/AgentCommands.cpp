/*
 * Turns the text fields of the agent settings into binary write commands and appends them to a
 * command queue. Most settings use command byte 0xD7 followed by a sub-code and the value, while
 * the clock uses 0xCC. The conversion helpers throw EAgentCommand on the first field that does not
 * convert. StoreSnmp also writes to the settings, leaving a status message when texts had to be
 * cut.
 */
#include "AgentCommands.h"

#include "AgentSettings.h"
#include "CommandQueue.h"
#include "Translation.h"

#include <algorithm>

namespace AgentCommands {

namespace {

constexpr char SettingCommand = static_cast<char>(0xD7);
constexpr int LastZizRowWithCommand = 27;

QByteArray Setting(int subCode)
{
    return QByteArray(1, SettingCommand).append(static_cast<char>(subCode));
}

char Flag(bool on)
{
    return on ? '\1' : '\0';
}

// "2005-03-09" or "14:30:00" as its three numbers; an empty part before a
// separator reads as emptyFirst, as the field checks read it.
QList<int> ThreeNumbers(const QString& text, QChar separator, int emptyFirst)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 3)
        throw EAgentCommand(Tr("\"%1\" is not a valid date or time.").arg(text));
    QList<int> numbers;
    for (const QString& part : parts) {
        // Only the first two parts may be empty, and both then read as emptyFirst; an empty third
        // part fails toInt and throws.
        if (part.isEmpty() && numbers.size() < 2) {
            numbers << emptyFirst;
            continue;
        }
        bool ok = false;
        numbers << part.toInt(&ok, 10);
        if (!ok)
            throw EAgentCommand(Tr("\"%1\" is not a number from 0 to 255.").arg(part));
    }
    return numbers;
}

char NumberByte(int value)
{
    // This goes through Byte, so a clock number above 255 throws the same error as a field does.
    return Byte(QString::number(value));
}

} // namespace

bool FitsLatin1(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QString Latin1Failure()
{
    return Tr("The agent stores Latin-1 characters only; this text holds others.");
}

QByteArray Text(const QString& text, int limit)
{
    if (!FitsLatin1(text))
        throw EAgentCommand(Latin1Failure() + QStringLiteral("\n") + text);
    // The cut counts Latin-1 bytes, and these match characters one to one because every character
    // has passed the check.
    return text.toLatin1().left(limit);
}

char Byte(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || value > 255)
        throw EAgentCommand(Tr("\"%1\" is not a number from 0 to 255.").arg(text));
    return static_cast<char>(value);
}

QByteArray IpAddress(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        throw EAgentCommand(Tr("\"%1\" is not an IP address.").arg(text));
    QByteArray bytes;
    for (const QString& part : parts)
        bytes.append(part.isEmpty() ? '\0' : Byte(part));
    return bytes;
}

void StoreIp(const TAgentSettings& s, TCommandQueue& queue)
{
    queue.Append(Setting(0x01) + IpAddress(s.EdMyIpAddress));
    queue.Append(Setting(0x02) + IpAddress(s.EdMySubnetMask));
    queue.Append(Setting(0x03) + IpAddress(s.EdMyDefaultGateway));
    queue.Append(Setting(0x0F).append(Byte(s.EdTos)).append(Byte(s.EdTtl)));
}

void StoreSnmp(TAgentSettings& s, TCommandQueue& queue, int maxMessageLength)
{
    // The limit leaves room for the command and sub-code bytes. With maxMessageLength 100, texts
    // are cut to 98 bytes; with 255, the limit is 250.
    const int limit = std::min(SnmpTextLimit, maxMessageLength - 2);
    bool cut = false;
    // Sub-codes 0x04, 0x05 and 0x06 follow the order of contact, name and location.
    int subCode = 0x04;
    for (const QString* text : {&s.EdSysContact, &s.EdSysName, &s.EdSysLocation}) {
        const QByteArray bytes = Text(*text, SnmpTextLimit);
        // Only the cut to the link's limit is reported; Text's own cut to SnmpTextLimit happens
        // without notice.
        cut = cut || bytes.size() > limit;
        queue.Append(Setting(subCode++) + bytes.left(limit));
    }
    if (cut)
        s.StatusPanel1 = Tr("SNMP texts were cut to %1 characters to fit the serial link.").arg(limit);
}

void StoreCommunities(const TAgentSettings& s, TCommandQueue& queue)
{
    queue.Append(Setting(0x07) + Text(s.EdReadCommunity, ShortTextLimit));
    queue.Append(Setting(0x08) + Text(s.EdWriteCommunity, ShortTextLimit));
    queue.Append(Setting(0x09) + Text(s.EdTrapCommunity, ShortTextLimit));
    // 00 allows write access.
    queue.Append(Setting(0x0A).append(Flag(!s.CBAllowWrite)));
}

void StoreTraps(const TAgentSettings& s, TCommandQueue& queue)
{
    QByteArray list = Setting(0x0B);
    // The list always holds TrapPlaces addresses, 40 bytes in all. Places beyond the settings'
    // list are sent as four zero bytes, and list entries past the tenth are not sent.
    for (int place = 0; place < TrapPlaces; ++place)
        list += place < s.LBTrapAddresses.size() ? IpAddress(s.LBTrapAddresses[place]) : QByteArray(4, '\0');
    queue.Append(list);
    queue.Append(Setting(0x0C).append(Flag(s.CBSendTraps)));
    queue.Append(Setting(0x0D).append(Flag(s.CBAuthSendTraps)));
    queue.Append(Setting(0x0E) + IpAddress(s.EdAuthIpAddress));
}

void SetClock(const TAgentSettings& s, TCommandQueue& queue)
{
    const QList<int> date = ThreeNumbers(s.EdDate, QLatin1Char('-'), 2000);
    const QList<int> time = ThreeNumbers(s.EdTime, QLatin1Char(':'), 0);
    QByteArray command(1, static_cast<char>(0xCC));
    // The agent takes day, month, century, year within century, hour, minute and second. For
    // 2005-03-09 14:30:00 the bytes are 9, 3, 20, 5, 14, 30, 0.
    for (const int value : {date[2], date[1], date[0] / 100, date[0] % 100, time[0], time[1], time[2]})
        command.append(NumberByte(value));
    queue.Append(command);
}

bool StoreZizDescription(int row, const QString& text, TCommandQueue& queue)
{
    if (row < 0 || row > LastZizRowWithCommand)
        return false;
    const QByteArray description = Text(text, ShortTextLimit);
    // Rows 0 and 1 have their own sub-codes, 0x10 and 0x11. Higher rows share 0x12 and name the
    // row in the next byte, so row 5 sends D7 12 05 followed by the text.
    if (row < 2)
        queue.Append(Setting(0x10 + row) + description);
    else
        queue.Append(Setting(0x12).append(static_cast<char>(row)) + description);
    return true;
}

} // namespace AgentCommands
