#include "RequestReplyHead.h"

#include "TimeSource.h"

#include <algorithm>

namespace {

// A text field of the identity reply, 16 characters, padded with blanks on
// the side given so that the text stays where a reader looks for it.
QByteArray Field(const QByteArray& text, bool alignRight)
{
    const QByteArray cut = text.left(16);
    const QByteArray padding(16 - cut.size(), ' ');
    return alignRight ? padding + cut : cut + padding;
}

char Byte(int value)
{
    return static_cast<char>(value);
}

} // namespace

TRequestReplyHead::TRequestReplyHead(const TSimHeadOptions& options)
    : FOptions(options), FRandom(options.seed), FTemperature(options.temperature), FPower(options.power)
{
}

TCommBytes TRequestReplyHead::Status()
{
    const auto drift = [this](double most) { return most * (2 * FRandom.generateDouble() - 1); };
    FTemperature = std::clamp(FTemperature + drift(FOptions.temperatureDrift), 0.0, 98.0);
    FPower = std::clamp(FPower + drift(FOptions.powerDrift), 0.0, 255.0);
    return {};
}

TCommBytes TRequestReplyHead::Answer(const TCommBytes& request)
{
    if (request.isEmpty())
        return {};
    switch (static_cast<quint8>(request[0])) {
    case 0x01:
        return Heater();
    case 0x02:
        return FOptions.ignoreCommands ? TCommBytes() : Loopback(request);
    case 0x03:
        return FOptions.ignoreCommands ? TCommBytes() : TestPattern(request);
    case 0x04:
        return Identity();
    case 0x08:
        return Signals();
    case 0x09:
        return QByteArrayLiteral("\x89SIM155 build 2026-01-15") + '\0';
    case 0x0A:
        return QByteArrayLiteral("\x8ASIM-A");
    case 0x0B:
        return QByteArrayLiteral("\x8BR07") + '\0';
    case 0x0D:
        return Modes();
    case 0x0E:
        return Bounds();
    default:
        return {};
    }
}

// Firmware version (its end is what readers compare), then serial number.
TCommBytes TRequestReplyHead::Identity() const
{
    return QByteArrayLiteral("\x84") + Field(FOptions.firmware, true) + Field(FOptions.serialNumber, false);
}

// 02 p v: parameter p (1 local air, 2 local fiber, 3 far side) set on (02),
// off (03) or asked (01). The far side first answers "changing".
TCommBytes TRequestReplyHead::Loopback(const TCommBytes& request)
{
    if (request.size() < 3)
        return {};
    const int parameter = static_cast<quint8>(request[1]);
    const int value = static_cast<quint8>(request[2]);
    if (parameter < pmLocalAir || parameter > pmRemote || value < stChanging || value > stOff)
        return {};
    if (value != stChanging) {
        const bool on = value == stOn;
        if (parameter == pmLocalAir) {
            FLocalAir = on;
        } else if (parameter == pmLocal) {
            FLocal = on;
        } else {
            FRemote = on;
            FRemoteSettles = TTimeSource::Current().Now().addMSecs(FOptions.loopbackSettleMs);
            return QByteArrayLiteral("\x82\x03\x01");
        }
    }
    const bool on = parameter == pmLocalAir ? FLocalAir : parameter == pmLocal ? FLocal : FRemote;
    const int setting = parameter == pmRemote && RemoteChanging() ? stChanging : on ? stOn : stOff;
    return QByteArrayLiteral("\x82") + Byte(parameter) + Byte(setting);
}

// 03 02 starts the test pattern, 03 03 stops it.
TCommBytes TRequestReplyHead::TestPattern(const TCommBytes& request)
{
    if (request.size() < 2 || (request[1] != 0x02 && request[1] != 0x03))
        return {};
    FTestPattern = request[1] == 0x02;
    return QByteArrayLiteral("\x83") + request[1];
}

// Byte 1: what comes in; byte 3: loopbacks and test pattern.
TCommBytes TRequestReplyHead::Modes() const
{
    int signals = 0;
    if (FTestPattern && RemoteOn())
        signals |= 0x10; // our pattern is back over the air
    if (Reading() < PowerMinimum)
        signals |= 0x04;
    if (Reading() > PowerMaximum)
        signals |= 0x08;
    if (FTestPattern && FLocal)
        signals |= 0x02; // our pattern is back over the fiber
    int modes = FTestPattern ? 0x01 : 0;
    if (RemoteChanging())
        modes |= 0x40;
    else if (FRemote)
        modes |= 0x20;
    if (FLocalAir)
        modes |= 0x10;
    if (FLocal)
        modes |= 0x04;
    return QByteArrayLiteral("\x8D") + Byte(signals) + '\0' + Byte(modes);
}

// Byte 1: the power reading; bytes 7 and 8: what goes out over the air and
// on the fiber (0 and 2 name the receiver it comes from, 3 the pattern).
TCommBytes TRequestReplyHead::Signals() const
{
    const int air = FTestPattern ? 3 : FLocalAir ? 2 : 0;
    const int fiber = FLocal ? 2 : 0;
    return QByteArrayLiteral("\x88") + Byte(Reading()) + QByteArray(5, '\0') + Byte(air) + Byte(fiber);
}

// Byte 3: heater (08, on when cold) and high output power (10); byte 8:
// the temperature.
TCommBytes TRequestReplyHead::Heater() const
{
    const int temperature = qRound(FTemperature);
    const int flags = 0x10 | (temperature < 10 ? 0x08 : 0);
    return QByteArrayLiteral("\x81\x00\x00") + Byte(flags) + QByteArray(4, '\0') + Byte(temperature);
}

TCommBytes TRequestReplyHead::Bounds() const
{
    return QByteArrayLiteral("\x8E\x00\x00") + Byte(PowerMinimum) + '\0' + Byte(PowerMaximum);
}

bool TRequestReplyHead::RemoteChanging() const
{
    return FRemoteSettles.isValid() && TTimeSource::Current().Now() < FRemoteSettles;
}
