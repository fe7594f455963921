/*
 * Turns a connection target text into a TConnectTarget and builds the transport for it. Parse
 * splits off an optional "NAME=" prefix. ParseUnnamed then picks a parser by the scheme before the
 * first colon. Each parser checks its part and, when it rejects it, fills error with a reason.
 * CreateTransport maps the resulting kind to a demo, serial or modem transport.
 */
#include "ConnectTarget.h"

#include "DemoTransport.h"
#include "HayesModem.h"
#include "ModemTransport.h"
#include "SerialTransport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

constexpr int HighestComPort = 255;

// Accepts 1 to 255 only; "0", "256" and "x" all fail with the range message.
std::optional<TConnectTarget> ParseComPort(const QString& number, QString& error)
{
    bool ok = false;
    const int port = number.toInt(&ok);
    if (!ok || port < 1 || port > HighestComPort) {
        error = QStringLiteral("the port number must be 1 to %1").arg(HighestComPort);
        return std::nullopt;
    }
    TConnectTarget target;
    target.kind = TConnectTarget::ComPort;
    target.portNumber = port;
    return target;
}

std::optional<TConnectTarget> ParseSerialDevice(const QString& device, QString& error)
{
    if (!device.startsWith(QLatin1Char('/'))) {
        error = QStringLiteral("the device must be an absolute path such as /dev/ttyUSB0");
        return std::nullopt;
    }
    // Checked at parse time, so a missing path is refused here, before any transport is made.
    if (!QFileInfo::exists(device)) {
        error = QStringLiteral("%1 does not exist").arg(device);
        return std::nullopt;
    }
    TConnectTarget target;
    target.kind = TConnectTarget::SerialDevice;
    target.device = device;
    return target;
}

std::optional<TConnectTarget> ParseModem(const QString& nameAndNumber, QString& error)
{
    // The last colon splits, so a name may hold colons: "Office:Line:0123" gives name
    // "Office:Line" and number "0123". Without any colon the number is empty and fails the
    // pattern.
    const qsizetype colon = nameAndNumber.lastIndexOf(QLatin1Char(':'));
    const QString name = nameAndNumber.left(colon);
    const QString number = colon < 0 ? QString() : nameAndNumber.mid(colon + 1);
    // The number may contain dial characters and spaces but needs at least one digit; "W" alone or
    // an empty number fail.
    static const QRegularExpression dialString(QStringLiteral("^[0-9*#,+WPTwpt ()-]*[0-9][0-9*#,+WPTwpt ()-]*$"));
    if (name.isEmpty() || !dialString.match(number).hasMatch()) {
        error = QStringLiteral("expected modem:NAME:NUMBER with a phone number of digits and dial characters");
        return std::nullopt;
    }
    const QStringList modems = THayesModem::LineNames();
    if (!modems.contains(name)) {
        error = modems.isEmpty() ? QStringLiteral("no modem is known on this computer")
                                 : QStringLiteral("no modem is named %1 (known: %2)").arg(name, modems.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    TConnectTarget target;
    target.kind = TConnectTarget::Modem;
    target.modemName = name;
    target.phoneNumber = number;
    return target;
}

std::optional<TConnectTarget> ParseUnnamed(const QString& text, QString& error)
{
    // Only the exact text demo matches here, giving a default-constructed target.
    if (text == QLatin1String("demo"))
        return TConnectTarget{};
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString scheme = text.left(colon);
    const QString rest = text.mid(colon + 1);
    // colon > 0 turns away texts with no colon, where left(-1) is the whole text, and texts with
    // an empty scheme.
    if (colon > 0 && scheme == QLatin1String("com"))
        return ParseComPort(rest, error);
    if (colon > 0 && scheme == QLatin1String("serial"))
        return ParseSerialDevice(rest, error);
    if (colon > 0 && scheme == QLatin1String("modem"))
        return ParseModem(rest, error);
    error = QStringLiteral("expected demo, com:N, serial:/dev/DEVICE or modem:NAME:NUMBER");
    return std::nullopt;
}

} // namespace

std::optional<TConnectTarget> TConnectTarget::Parse(const QString& text, QString& error)
{
    // "NAME=TARGET": a name ends before the target's scheme begins, so a
    // device path may still hold an "=".
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    const qsizetype firstColon = text.indexOf(QLatin1Char(':'));
    // "lab=serial:/dev/a=b" names the link "lab", while "serial:/dev/a=b" has no name, because its
    // "=" comes after the first colon.
    if (equals >= 0 && (firstColon < 0 || equals < firstColon)) {
        // Spaces around the name are trimmed, so a blank name such as " =demo" is refused.
        const QString name = text.left(equals).trimmed();
        if (name.isEmpty()) {
            error = QStringLiteral("the link name before \"=\" is empty");
            return std::nullopt;
        }
        auto target = ParseUnnamed(text.mid(equals + 1), error);
        if (target)
            target->name = name;
        return target;
    }
    return ParseUnnamed(text, error);
}

std::unique_ptr<TTransport> TConnectTarget::CreateTransport() const
{
    switch (kind) {
    case Demo:
        return std::make_unique<TDemoTransport>();
    case ComPort: {
        auto serial = std::make_unique<TSerialTransport>();
        serial->SetPortNumber(portNumber);
        return serial;
    }
    case SerialDevice: {
        auto serial = std::make_unique<TSerialTransport>();
        serial->SetDevicePath(device);
        return serial;
    }
    case Modem: {
        auto modem = std::make_unique<TModemTransport>();
        modem->SetModem(modemName);
        modem->PhoneNumber = phoneNumber;
        return modem;
    }
    }
    // Reached only when kind matches none of the cases above.
    return nullptr;
}
