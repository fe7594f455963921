#pragma once

#include "AgentMessages.h"
#include "AgentSettings.h"
#include "AgentWindow.h"
#include "CommandQueue.h"
#include "ConfigFile.h"
#include "Profile.h"
#include "ProgramSettings.h"
#include "ReadRetry.h"

#include <QObject>

class TAgentUdp;
class TTCDFramer;
class TTimer;

// The configurator's one link to one proxy agent, over a serial port (framed)
// or UDP. Every message is enciphered; one poll timer paces the traffic: a
// read whose answer did not come first (TReadRetry), then a queued command,
// otherwise the next background poll, one per tick.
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
    // Enciphers and sends one agent message; false, and nothing sent, without
    // a link or for a message too long for the link. On a serial link a
    // message waits while the framer still holds the previous frame and goes
    // out, in order, as soon as the framer is free: none is ever lost.
    bool SendFrame(const QByteArray& message);
    // A message handed to SendFrame has not left for the line yet.
    bool Sending() const;
    // A read from the send queue waits to be asked again.
    bool ReadWaiting() const { return FReadRetry.Waiting(); }
    static QByteArray EncryptFrame(const QByteArray& message);
    // The agent message: the received bytes unchanged without the cipher
    // header marker, deciphered behind it; empty when they carry the marker
    // but do not decipher (header cut short, unmarked or unknown key type,
    // too long for the cipher).
    static QByteArray DecryptFrame(const QByteArray& received);
    // Announces the device from the header and hands the message on; an
    // answer that does not decipher is dropped and logged, nothing else.
    void HandleReceivedFrame(const QByteArray& received);

    // Program settings (port choice and IP address), stored under ProgramName.
    QString ProgramName = ProgramSettings::ProgramFileName();
    // Reads them into the settings and (re)opens the link. Throws
    // ERegistryException when the stored settings cannot be opened.
    void ReadFromIni();
    // Stores the settings' port choice and address, then ReadFromIni. Throws
    // ERegistryException when they cannot be stored; the link stays as it is.
    void WriteToIni();

    // Agent configuration files.
    TProfile Ini;
    // The current file, "Default.cfg" at first: the file dialogs propose it.
    const QString& CfgFileName() const { return FCfgFileName; }
    // Reads one page's section of the current file into its fields (the
    // "Read from config file" buttons). Throws ECfgFile for a flag without value.
    void ReadFromCfg(TCfgSection section);
    // Writes every page's section to the current file; throws ECfgFile.
    void WriteToCfg();
    // "Read configuration": the chosen file becomes the current one, all five
    // sections are read and the "Read from config file" buttons are enabled.
    void ReadConfiguration(const QString& fileName);
    // "Store configuration" to the chosen file, which becomes the current one.
    void StoreConfiguration(const QString& fileName);

private:
    void OpenSerial(int port);
    void OpenUdp();
    void APDOpen();
    void APDClose();
    void APDTransmitted();
    void PollTimerTimer();
    void ReportTimeout();

    TAgentSettings FSettings;
    TCommandQueue FSendQueue;
    const QStringList FPollQueue;
    TAgentMessageHandler FHandler;
    TReadRetry FReadRetry{FSettings.KnownReads};
    TTCDFramer* FApd;
    TTimer* FPollTimer;
    TAgentUdp* FIpNet;
    QList<QByteArray> FWaitingFrames; // enciphered, for the framer
    int FPollMissCount = 0;
    int FPollIndex = 0;
    bool FUseIp = false;
    bool FLinkOpen = false;
    QString FCfgFileName = QStringLiteral("Default.cfg");
};
