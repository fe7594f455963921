// The metrics server's request head reader: a head fed at once and the same
// bytes fed in pieces of any size end in the same state with the same head,
// and nothing past the limit is ever kept.
#include "HttpRequestHead.h"

#include <cstdint>

namespace {

constexpr qsizetype Limit = 512;

bool SameHead(const THttpRequestHead& a, const THttpRequestHead& b)
{
    return a.method == b.method && a.target == b.target && a.version == b.version && a.fields == b.fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte says how the rest is cut.
    const qsizetype piece = 1 + data[0] % 17;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1);

    THttpHeadReader whole(Limit);
    whole.Feed(bytes.first(std::min(bytes.size(), whole.Room())));
    THttpHeadReader cut(Limit);
    for (qsizetype at = 0; at < bytes.size() && cut.State() == THttpHeadReader::TState::Incomplete; at += piece) {
        const qsizetype room = cut.Room();
        if (room < 0)
            __builtin_trap();
        cut.Feed(bytes.sliced(at, std::min({piece, room, bytes.size() - at})));
    }
    if (whole.State() != cut.State())
        __builtin_trap();
    if (whole.State() == THttpHeadReader::TState::Complete && !SameHead(whole.Head(), cut.Head()))
        __builtin_trap();
    return 0;
}
