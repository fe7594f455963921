#pragma once

#include "AgentMessages.h"
#include "AgentSettings.h"
#include "AgentWindow.h"
#include "CommandQueue.h"

#include <QObject>

class TAgentUdp;
class TTCDFramer;
class TTimer;

// The configurator's one link to one proxy agent, over a serial port (framed)
// or UDP. Every message is enciphered; one poll timer paces the traffic: a
// queued command first, otherwise the next background poll, one per tick.
class TDModule : public QObject {
    Q_OBJECT
public:
    static constexpr int IpNetPort = 21; // port choice index of "IP Net"
    static constexpr int MaxSerialMessage = 234; // a type 0 frame holds 254 bytes, the header takes 20
    static constexpr int AnswerInterval = 20; // after an answer, while commands wait
    static constexpr int IdleInterval = 750; // after an answer, nothing queued
    static constexpr int SilenceInterval = 1000; // after a send

    explicit TDModule(QObject* parent = nullptr);
    ~TDModule() override;

    TAgentSettings& Settings() { return FSettings; }
    TCommandQueue& SendQueue() { return FSendQueue; }
    const QStringList& PollQueue() const { return FPollQueue; }
    TAgentWindow Window;

    TTCDFramer& APD() { return *FApd; }
    TTimer& PollTimer() { return *FPollTimer; }
    TAgentUdp& IpNet() { return *FIpNet; }

    bool LinkOpen() const { return FLinkOpen; }
    bool UseIp() const { return FUseIp; }
    // The longest agent message the current link carries.
    int MaxMessageLength() const;

    // Opens the link chosen by the settings' CBPort (and EdIpAddress).
    void OpenComPort();
    // Enciphers and sends one agent message; nothing happens without a link.
    // A message too long for the link is refused.
    void SendFrame(const QByteArray& message);
    static QByteArray EncryptFrame(const QByteArray& message);
    // The received bytes unchanged unless they carry a complete cipher header.
    static QByteArray DecryptFrame(const QByteArray& received);
    void HandleReceivedFrame(const QByteArray& received);

private:
    void OpenSerial(int port);
    void OpenUdp();
    void APDOpen();
    void APDClose();
    void PollTimerTimer();
    void ReportTimeout();

    TAgentSettings FSettings;
    TCommandQueue FSendQueue;
    const QStringList FPollQueue;
    TAgentMessageHandler FHandler;
    TTCDFramer* FApd;
    TTimer* FPollTimer;
    TAgentUdp* FIpNet;
    int FPollMissCount = 0;
    int FPollIndex = 0;
    bool FUseIp = false;
    bool FLinkOpen = false;
};
