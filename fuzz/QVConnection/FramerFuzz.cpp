#include "FramerFuzz.h"

#include <algorithm>

namespace {

// Room for the longest frame and a broken one reading on into it; longer
// inputs reach nothing new and only slow the run down.
constexpr size_t MaxInput = 512;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

void FuzzFramer(const uint8_t* data, size_t size, TFramer& framer, TFramer& sender, TFramer& reader)
{
    if (size == 0 || size > MaxInput)
        return;
    const size_t chunk = 1 + data[0] % 64;
    int goodFrames = 0;
    framer.onGoodFrame = [&](TFramer&) { ++goodFrames; };
    framer.onDeviceClassChange = [&](TFramer& f) { Check(f.HasMessage() || f.DeviceClass() == 254); };
    for (size_t at = 1; at < size; at += chunk) {
        const size_t length = std::min(chunk, size - at);
        framer.Receive(TCommBytes(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length)));
        Check(framer.DeviceClass() >= 0 && framer.DeviceClass() <= 255);
    }
    int messages = 0;
    while (const auto message = framer.NextMessage()) {
        ++messages;
        const TCommBytes frame = sender.Frame(*message);
        if (frame.isEmpty())
            continue; // longer than the sender's format allows
        reader.Receive(frame);
        const auto again = reader.NextMessage();
        Check(again && again->Address == message->Address);
        // The basic framer strips a recognised identification on reading.
        Check(again->Data == message->Data || message->Data.endsWith(again->Data));
    }
    Check(messages == goodFrames);
}
