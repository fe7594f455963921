// Any bytes as a profile file: looking up entries, then writing one. The
// written entry must read back, also from the bytes written, and the
// entries next to it must stay as they were.
#include "ProfileText.h"

#include <cstdint>
#include <cstdlib>

namespace {

const QString Section = QStringLiteral("Traps");
const QString Key = QStringLiteral("SendTraps");
const QString Value = QStringLiteral("1 = on");

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TProfileText text(bytes);
    const auto neighbour = text.Value(Section, QStringLiteral("TrapAddr1"));
    text.Value(QStringLiteral("MyIP"), QStringLiteral("MyIpAddress"));
    text.SetValue(Section, Key, Value);
    Check(text.Value(Section, Key) == Value);
    Check(text.Value(Section, QStringLiteral("TrapAddr1")) == neighbour);
    const TProfileText reread(text.Bytes());
    Check(reread.Value(Section, Key) == Value);
    Check(reread.Value(Section, QStringLiteral("TrapAddr1")) == neighbour);
    return 0;
}
