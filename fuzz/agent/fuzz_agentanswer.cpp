// Any received bytes through the agent link's deciphering and answer handling,
// as from a datagram or a serial frame.
#include "AgentPages.h"
#include "DModule.h"
#include "VirtualClock.h"

#include <QLoggingCategory>

#include <cstdint>

namespace {

TVirtualClock& Clock()
{
    static TVirtualClock clock;
    TTimeSource::SetCurrent(&clock);
    QLoggingCategory::setFilterRules(QStringLiteral("zentrel.agent.warning=false"));
    return clock;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TVirtualClock& clock = Clock();
    (void)clock;
    TDModule link;
    TAgentPage shown = apDevice;
    link.Window.ShownPage = [&] { return shown; };
    link.Window.ShowPage = [&](TAgentPage page) {
        shown = page;
        AgentPages::Refresh(page, link.Settings(), link.SendQueue());
    };
    link.Window.DownloadMessage = [](const QByteArray&) {};
    const QByteArray received(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    link.HandleReceivedFrame(received);
    // A second answer meets the state the first one left.
    link.HandleReceivedFrame(received.mid(received.size() / 2));
    return 0;
}
