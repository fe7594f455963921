#pragma once

#include "AgentUdp.h"
#include "DModule.h"
#include "SimLines.h"
#include "VirtualClock.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <functional>

// The agent link and a simulated agent with a faulty network between them,
// in one process on the virtual clock. The link's datagrams land on a socket
// that stands for the agent, pass the faults on their way in and reach the
// agent; its answers pass them on their way out and go straight into the
// link. The clock jumps from one due timer to the next, so a long download
// across a bad network runs in milliseconds.
class TFaultyAgentLink {
public:
    // Opens the link over UDP to the socket that stands for the agent.
    TFaultyAgentLink(TVirtualClock& clock, TSimAgent& agent, TDModule& link, const TSimFates& fates)
        : FClock(clock), FAgent(agent, fates, [&link](const QByteArray& answer) { link.HandleReceivedFrame(answer); })
    {
        FAgentSocket.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0);
        link.Settings().CBPort = TDModule::IpNetPort;
        link.Settings().EdIpAddress = QStringLiteral("127.0.0.2");
        link.IpNet().RemotePort = FAgentSocket.localPort();
        link.IpNet().LocalPort = 0; // the answers do not travel by socket
        link.OpenComPort();
    }

    // Runs the clock until done() holds; false when it still does not after
    // limitMs, or when nothing more can happen.
    bool RunUntil(const std::function<bool()>& done, qint64 limitMs)
    {
        const QDateTime end = FClock.Now().addMSecs(limitMs);
        for (;;) {
            TakeDatagrams();
            if (done())
                return true;
            const qint64 next = FClock.MsToNextTimer();
            if (next < 0 || FClock.Now().addMSecs(next) > end)
                return false;
            FClock.Advance(next);
        }
    }

    // The link's messages to the agent so far, repeats and polls included.
    int Sent() const { return FSent; }

private:
    void TakeDatagrams()
    {
        while (FAgentSocket.hasPendingDatagrams()) {
            FAgent.Receive(FAgentSocket.receiveDatagram().data());
            ++FSent;
        }
    }

    TVirtualClock& FClock;
    QUdpSocket FAgentSocket;
    TSimRemoteAgent FAgent;
    int FSent = 0;
};
