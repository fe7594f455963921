/*
 * Builds the simulator's models and gives the talking heads their message for each second. A model
 * pairs a head, which decides what is said, with a framer, which decides how it is put on the
 * line. CreateModel picks both from the model name, and the simulator then calls Status every
 * second and Answer for each request.
 */
#include "SimulatedHeads.h"

#include "BasicFramer.h"
#include "FutureFramer.h"
#include "RequestReplyHead.h"
#include "StandardFramer.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace {

// An empty identity makes a head of the 20's kind, which sends bare two-byte messages.
std::unique_ptr<TSimulatedHead> Talking(const char* identity)
{
    return std::make_unique<TTalkingHead>(QByteArray(identity));
}

} // namespace

TCommBytes TTalkingHead::Status()
{
    // Each call moves the demo readings on one step with a fresh random draw, and only the two
    // bytes at offsets 9 and 10 are kept.
    const TCommBytes readings = FReadings.Tick(QRandomGenerator::global()->generateDouble());
    const char status = readings[9];
    const char power = readings[10];
    if (FIdentity.isEmpty())
        return TCommBytes(1, static_cast<char>(status & 0x07)) + power; // the 20 knows no overload bit
    return FIdentity + '\0' + status + power;
}

TSimModel CreateModel(const QString& name, const TSimHeadOptions& options)
{
    if (name == QLatin1String("622"))
        return {Talking("Ziz622-1"), std::make_unique<TBasicFramer>()};
    if (name == QLatin1String("1G-1"))
        return {Talking("Ziz1G-1"), std::make_unique<TBasicFramer>()};
    if (name == QLatin1String("1G-2"))
        return {Talking("Ziz1G-2"), std::make_unique<TBasicFramer>()};
    if (name == QLatin1String("20"))
        return {Talking(""), std::make_unique<TBasicFramer>()};
    if (name == QLatin1String("155"))
        return {std::make_unique<TRequestReplyHead>(options), std::make_unique<TFutureFramer>()};
    // Any other name must be "standard:C:S" with both numbers decimal and below 256. For example,
    // "standard:1:5" gives a talking head in standard frames with class 1 and subclass 5, while
    // "standard:2:5" gives an answering head.
    const QStringList parts = name.split(QLatin1Char(':'));
    bool classOk = false;
    bool subclassOk = false;
    if (parts.size() == 3 && parts[0] == QLatin1String("standard")) {
        const uint deviceClass = parts[1].toUInt(&classOk);
        const uint deviceSubclass = parts[2].toUInt(&subclassOk);
        if (classOk && subclassOk && deviceClass < 256 && deviceSubclass < 256) {
            auto framer = std::make_unique<TStandardHeadFramer>(static_cast<quint8>(deviceClass),
                                                                static_cast<quint8>(deviceSubclass));
            if (deviceClass == 1)
                return {Talking(""), std::move(framer)};
            return {std::make_unique<TRequestReplyHead>(options), std::move(framer)};
        }
    }
    throw std::invalid_argument("unknown model " + name.toStdString());
}
