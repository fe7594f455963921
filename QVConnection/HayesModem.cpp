/*
 * Drives a modem call through its phases. Dial closes anything earlier, opens the port and sends
 * ATZ. An OK answer sends ATDT with the filtered number, and CONNECT makes the call live and
 * starts carrier polling. Until then, Take cuts the port's bytes into response lines for Response;
 * after that, it hands them through Pass, which watches for NO CARRIER. HangUp drops DTR, and
 * later ticks of the same response timer send +++ and ATH and close the port, so one timer serves
 * as both command timeout and hang-up clock.
 */
#include "HayesModem.h"

#include "ConnectionLog.h"
#include "SerialPort.h"
#include "Translation.h"

#include <QSerialPortInfo>
#include <QSettings>

#include <algorithm>
#include <array>

namespace {

// Longer response lines are noise; keep the buffer small.
constexpr int LongestResponse = 256;

const QByteArray NoCarrier = QByteArrayLiteral("NO CARRIER");

// Results that end a dialling attempt without a call.
constexpr std::array<const char*, 6> FailureResults{"NO CARRIER", "BUSY", "NO DIALTONE", "NO DIAL TONE", "NO ANSWER",
                                                    "ERROR"};

// Only whole trimmed lines match, so a failure word inside a longer line is not a failure.
bool IsFailure(const QByteArray& line)
{
    return std::any_of(FailureResults.begin(), FailureResults.end(),
                       [&](const char* result) { return line == QByteArrayView(result); });
}

QString Answered(const QByteArray& result)
{
    return Tr("The modem answered %1.").arg(QString::fromLatin1(result));
}

const QString ModemsGroup = QStringLiteral("Modems");
const char* const ModemsVariable = "ZENTREL_MODEMS";

// Dial characters only: anything else could end the command early and smuggle
// another one in.
QByteArray DialString(const QString& number)
{
    // Example: "+49 (30) 123-45" becomes "+493012345"; spaces, brackets and dashes are dropped.
    QByteArray dial;
    for (const QChar c : number)
        if (c.isDigit() || QStringLiteral("*#,+WwPp").contains(c))
            dial.append(c.toLatin1());
    return dial;
}

} // namespace

THayesModem::THayesModem(TSerialPort& port, QString name)
    : FPort(port), FName(std::move(name))
{
    FResponseTimer.SetEnabled(false);
    FResponseTimer.SetOnTimer([this] {
        // In Resetting or Dialling the timer is a command timeout; in any other phase it is the
        // hang-up clock that HangUp armed.
        if (FPhase == Phase::Resetting || FPhase == Phase::Dialling) {
            qCWarning(lcConnection) << "modem" << FName << "did not answer in time";
            Fail(Tr("The modem did not answer in time."));
        } else {
            HangUpStep();
        }
    });
    FCarrierTimer.SetEnabled(false);
    FCarrierTimer.SetInterval(CarrierPollMs);
    FCarrierTimer.SetOnTimer([this] { PollCarrier(); });
}

THayesModem::~THayesModem()
{
    // Destroyed mid-call or mid-hang-up: DTR is dropped and the port closed at once, without the
    // escape sequence.
    if (FPhase != Phase::Idle) {
        FPort.SetDataTerminalReady(false);
        FPort.Close();
    }
}

void THayesModem::Dial(const QString& number)
{
    LineLost(); // whatever was going on, a new call starts from a closed port
    FNumber = number;
    FPort.DeviceOverride = DeviceOf(FName);
    try {
        FPort.Open();
    } catch (const ESerialPort& e) {
        qCWarning(lcConnection) << "cannot dial:" << e.Message();
        if (OnFailed)
            OnFailed(e.Message());
        return;
    }
    Command(QByteArrayLiteral("ATZ\r"), Phase::Resetting, ResetTimeoutMs);
}

void THayesModem::HangUp()
{
    // Already idle or hanging up, so a second call must not restart the sequence or its guard
    // time.
    if (FPhase == Phase::Idle || FPhase == Phase::DtrDropped || FPhase == Phase::Escaped || FPhase == Phase::Hanging)
        return;
    FCarrierTimer.SetEnabled(false);
    FPort.SetDataTerminalReady(false);
    FPhase = Phase::DtrDropped;
    FResponseTimer.SetInterval(GuardTimeMs);
    FResponseTimer.SetEnabled(false);
    FResponseTimer.SetEnabled(true);
}

void THayesModem::LineLost()
{
    FResponseTimer.SetEnabled(false);
    FCarrierTimer.SetEnabled(false);
    FPort.Close();
    FPhase = Phase::Idle;
    FLine.clear();
}

QByteArray THayesModem::Take(const QByteArray& bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // CONNECT may arrive mid-read; the bytes after its line end are the call's data and go
        // through Pass at once.
        if (FPhase == Phase::Connected)
            return Pass(bytes.sliced(i));
        if (FPhase == Phase::Idle)
            return {};
        const char byte = bytes[i];
        // A CR LF pair yields one line, because the empty line between them is skipped. Example:
        // "CONNECT 9600\r\nAB" ends the line at the CR, skips the LF and returns "AB" from Pass.
        if (byte == '\r' || byte == '\n') {
            const QByteArray line = FLine.trimmed();
            FLine.clear();
            if (!line.isEmpty())
                Response(line);
            // The call's data starts after the whole line end of CONNECT.
            if (FPhase == Phase::Connected && byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (FLine.size() < LongestResponse) {
            FLine.append(byte);
        }
    }
    return {};
}

QByteArray THayesModem::Pass(const QByteArray& data)
{
    const QByteArray seen = FDataTail + data;
    // Keeps the last nine bytes, one short of NO CARRIER, so a result split over reads is still
    // found: a read ending in "NO CAR" and the next starting with "RIER" match in seen.
    FDataTail = seen.right(NoCarrier.size() - 1);
    if (seen.contains(NoCarrier)) {
        qCInfo(lcConnection) << "modem" << FName << "lost the carrier";
        // The data is still returned, NO CARRIER included; the caller decides whether its line is
        // still open.
        Drop();
    }
    return data;
}

void THayesModem::Command(const QByteArray& text, Phase next, int timeoutMs)
{
    FPhase = next;
    FLine.clear();
    FPort.Write(text);
    FResponseTimer.SetInterval(timeoutMs);
    FResponseTimer.SetEnabled(false);
    FResponseTimer.SetEnabled(true);
}

void THayesModem::Response(const QByteArray& line)
{
    if (line.startsWith("AT"))
        return; // the modem echoes our commands
    switch (FPhase) {
    case Phase::Resetting:
        if (line == "OK")
            Command("ATDT" + DialString(FNumber) + '\r', Phase::Dialling, DialTimeoutMs);
        else if (IsFailure(line))
            Fail(Answered(line));
        return;
    case Phase::Dialling:
        // A prefix match, so "CONNECT 9600" counts; the carrier poll starts with no carrier seen
        // yet.
        if (line.startsWith("CONNECT")) {
            FResponseTimer.SetEnabled(false);
            FPhase = Phase::Connected;
            FDataTail.clear();
            FCarrierSeen = false;
            FCarrierTimer.SetEnabled(true);
            if (OnConnected)
                OnConnected();
        } else if (IsFailure(line)) {
            qCInfo(lcConnection) << "modem" << FName << "could not call:" << line;
            Fail(Answered(line));
        }
        return;
    case Phase::Hanging:
        if (line == "OK" || IsFailure(line))
            LineLost();
        return;
    default:
        return;
    }
}

void THayesModem::Fail(const QString& reason)
{
    // HangUp comes first, so a handler that dials again is not hung up afterwards.
    HangUp();
    if (OnFailed)
        OnFailed(reason);
}

void THayesModem::Drop()
{
    HangUp();
    if (OnDisconnected)
        OnDisconnected();
}

void THayesModem::PollCarrier()
{
    // Carrier detect must be seen high once after CONNECT before its fall counts as a drop.
    if (FPort.CarrierDetect())
        FCarrierSeen = true;
    else if (FCarrierSeen) // lines without carrier detect never report it
        Drop();
}

void THayesModem::HangUpStep()
{
    switch (FPhase) {
    case Phase::DtrDropped:
        // A tick in DtrDropped raises DTR again and writes +++; a tick in Escaped then sends ATH.
        FPort.SetDataTerminalReady(true);
        FPort.Write(QByteArrayLiteral("+++"));
        FPhase = Phase::Escaped;
        return;
    case Phase::Escaped:
        FPort.Write(QByteArrayLiteral("ATH\r"));
        FPhase = Phase::Hanging;
        return;
    default:
        // A tick in Hanging, or in any phase outside the sequence, closes the port whether or not
        // the modem answered ATH.
        LineLost();
        return;
    }
}

QList<std::pair<QString, QString>> THayesModem::NamedModems()
{
    QList<std::pair<QString, QString>> modems;
    // A set variable wins even when it is empty; the settings are then not read at all.
    if (qEnvironmentVariableIsSet(ModemsVariable)) {
        const QString list = qEnvironmentVariable(ModemsVariable);
        for (const QString& entry : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            if (equals > 0)
                modems.append({entry.left(equals).trimmed(), entry.mid(equals + 1).trimmed()});
        }
        return modems;
    }
    QSettings settings;
    settings.beginGroup(ModemsGroup);
    for (const QString& name : settings.childKeys())
        modems.append({name, settings.value(name).toString()});
    return modems;
}

QStringList THayesModem::LineNames()
{
    QStringList names;
    for (const auto& [name, device] : NamedModems())
        names.append(name);
    // The system's ports appear only when no modem is named and the variable is unset.
    if (!names.isEmpty() || qEnvironmentVariableIsSet(ModemsVariable))
        return names;
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    std::sort(devices.begin(), devices.end());
    return devices;
}

QString THayesModem::DeviceOf(const QString& name)
{
    for (const auto& [named, device] : NamedModems())
        if (named == name && !device.isEmpty())
            return device;
    return name;
}
