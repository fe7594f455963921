// Any byte stream through the frame receiver of one frame type. Every frame
// it completes must hold a payload, and a frame whose length byte counts that
// payload must be exactly the frame the sender builds for it.
#include "FrameFormat.h"

#include <cstdint>

namespace {

constexpr auto Type = static_cast<TFrameTypes>(FRAME_TYPE);

bool CountsItsPayload(const QByteArray& frame, qsizetype payload)
{
    switch (Type) {
    case f68LLLL68LL_BS16:
        return static_cast<quint8>(frame[1]) == ((payload + 1) & 0xFF);
    case f68LLLL_BSFF:
        return frame[1] == 0 && static_cast<quint8>(frame[2]) == ((payload + 2) & 0xFF);
    case f68LL_BSFF:
        return static_cast<quint8>(frame[1]) == ((payload + 2) & 0xFF);
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TFrameReceiver receiver(Type);
    qsizetype start = 0;
    for (qsizetype i = 0; i < stream.size(); ++i) {
        const int before = receiver.State();
        if (receiver.Feed(static_cast<quint8>(stream[i])) != frComplete) {
            if (before == 1 && receiver.State() != 1)
                start = i;
            continue;
        }
        const QByteArray payload = receiver.TakePayload();
        const QByteArray frame = stream.mid(start, i - start + 1);
        if (payload.isEmpty() || (Type != f68LLLL68LL_BS16 && payload.contains('\xFF')))
            __builtin_trap();
        if (CountsItsPayload(frame, payload.size()) && BuildFrame(Type, payload) != frame)
            __builtin_trap();
    }
    return 0;
}
