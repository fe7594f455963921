#include "AgentCommands.h"
#include "AgentSettings.h"
#include "CommandQueue.h"
#include "FieldChecks.h"

#include <cstdint>

namespace {

// A field that passes its check must also convert when its store button is
// pressed: the check enables the button.
template <class Build> void MustConvert(bool passes, Build build)
{
    if (!passes)
        return;
    try {
        build();
    } catch (const EAgentCommand&) {
        __builtin_trap();
    }
}

} // namespace

// The input is a field text; "|" splits a date from a time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    using namespace FieldChecks;
    MustConvert(CheckIpAddress(text), [&] {
        if (AgentCommands::IpAddress(text).size() != 4)
            __builtin_trap();
    });
    MustConvert(CheckTypeOfService(text), [&] { AgentCommands::Byte(text); });
    MustConvert(CheckTimeToLive(text), [&] {
        if (AgentCommands::Byte(text) == 0)
            __builtin_trap();
    });
    TAgentSettings settings;
    settings.EdDate = text.section(QLatin1Char('|'), 0, 0);
    settings.EdTime = text.section(QLatin1Char('|'), 1);
    MustConvert(CheckDate(settings.EdDate) && CheckTime(settings.EdTime), [&] {
        TCommandQueue queue;
        AgentCommands::SetClock(settings, queue);
    });
    return 0;
}
