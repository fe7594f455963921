/*
 * Owns the one link to the agent and paces its traffic. OpenComPort picks the serial framer, UDP
 * or no link from CBPort. Bytes received over either link go through HandleReceivedFrame, which
 * deciphers them, passes them to the message handler and sets the next poll interval.
 * PollTimerTimer sends at most one message per tick and counts ticks without an answer for
 * ReportTimeout. On serial, enciphered frames wait in FWaitingFrames until the framer reports a
 * transmission. Configuration files go through Ini under the current FCfgFileName.
 */
#include "DModule.h"

#include "AgentCipher.h"
#include "AgentLog.h"
#include "AgentUdp.h"
#include "HexBin.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "Translation.h"
#include "Vendorize.h"

TDModule::TDModule(QObject* parent)
    : QObject(parent),
      FPollQueue{QStringLiteral("B7 07"), QStringLiteral("B7 05"), QStringLiteral("EC"), QStringLiteral("D8")},
      FHandler(FSettings, Window), FApd(new TTCDFramer(this)), FPollTimer(new TTimer(this)),
      FIpNet(new TAgentUdp(this))
{
    // The framer starts on port 0; OpenComPort sets the chosen number.
    FApd->SetComNumber(0);
    FApd->SetBaudRate(38400);
    FApd->OnNotify = [this](TTCDFramer& framer) { HandleReceivedFrame(framer.ReadFrame()); };
    FApd->OnOpen = [this](TTCDFramer&) { APDOpen(); };
    FApd->OnClose = [this](TTCDFramer&) { APDClose(); };
    FApd->OnTransmitted = [this](TTCDFramer&) { APDTransmitted(); };
    FPollTimer->SetEnabled(false);
    FPollTimer->SetOnTimer([this] { PollTimerTimer(); });
    FIpNet->OnDataReceived = [this](const QByteArray& datagram) { HandleReceivedFrame(datagram); };
    FIpNet->OnDropped = [this](const QString& note) { Window.Debug(note); };
}

TDModule::~TDModule()
{
    // The framer closes itself when it goes; the fields it would report to go first.
    FApd->OnClose = nullptr;
    FApd->OnNotify = nullptr;
    FApd->OnTransmitted = nullptr;
    FIpNet->OnDataReceived = nullptr;
    FIpNet->OnDropped = nullptr;
}

int TDModule::MaxMessageLength() const
{
    return FUseIp ? AgentCipher::MaxMessageLength : MaxSerialMessage;
}

void TDModule::OpenComPort()
{
    const int port = FSettings.CBPort;
    // A choice from 1 to 20 is a COM port, 21 is UDP, and anything else, such as 0, opens no link.
    const bool comPort = port >= 1 && port < IpNetPort;
    // When the same COM port is already open, the link is kept and only the upgrade flag is set
    // again.
    if (comPort && port == FApd->ComNumber() && FApd->Active()) {
        FSettings.FirmwareUpgradeEnabled = true; // the open link stays as it is
        FSettings.Changed();
        return;
    }
    FSettings.FirmwareUpgradeEnabled = false;
    FSettings.StatusPanel0 = Tr("Disconnected");
    FHandler.ForgetDevice();
    // Everything bound to the old link is dropped before switching: the open framer or socket, the
    // frames waiting, and a pending retry.
    if (FApd->Active())
        FApd->Close();
    FIpNet->Close();
    FWaitingFrames.clear();
    FReadRetry.Forget();
    FApd->SetComNumber(port);
    FPollTimer->SetEnabled(false);
    FPollMissCount = 0;
    if (comPort) {
        OpenSerial(port);
    } else if (port == IpNetPort) {
        OpenUdp();
    } else {
        FLinkOpen = false;
        Window.Show(apPort);
    }
    FSettings.Changed();
}

void TDModule::OpenSerial(int port)
{
    // Leaving UDP for serial runs the close handling, so that the UDP link's state is reset first.
    if (FUseIp)
        APDClose();
    FUseIp = false;
    try {
        FApd->Open();
        FSettings.StatusPanel0 = QStringLiteral("COM%1").arg(port);
        FSettings.FirmwareUpgradeEnabled = FApd->Active();
    } catch (const Exception& failure) {
        qCWarning(lcAgent) << "COM" << port << ":" << failure.Message();
        Window.Show(apPort);
        Window.Error(Tr("Cannot open desired COM port,\n please choose another one."));
    }
    // The link counts as open only if the framer is active, whether or not Open threw.
    FLinkOpen = FApd->Active();
}

void TDModule::OpenUdp()
{
    FSettings.StatusPanel0 = FSettings.EdIpAddress;
    FIpNet->RemoteHost = FSettings.EdIpAddress;
    FUseIp = true;
    FLinkOpen = FIpNet->Listen();
    if (!FLinkOpen) {
        if (FIpNet->PortTaken())
            FSettings.StatusPanel1 = Tr("UDP port %1 is taken by another program.").arg(FIpNet->LocalPort);
        Window.Show(apPort);
        Window.Error(Tr("Cannot listen for agent answers on UDP port %1:\n%2").arg(FIpNet->LocalPort).arg(FIpNet->ErrorText()));
        return;
    }
    FSettings.FirmwareUpgradeEnabled = true;
    // UDP has no open event, so the poll timer starts here; on serial, APDOpen starts it.
    FPollTimer->SetEnabled(true);
    FPollMissCount = 0;
}

void TDModule::APDOpen()
{
    FPollTimer->SetEnabled(true);
    FPollMissCount = 0;
    FSettings.FirmwareUpgradeEnabled = true;
}

void TDModule::APDClose()
{
    FWaitingFrames.clear();
    FReadRetry.Forget();
    FPollTimer->SetEnabled(false);
    FLinkOpen = false;
    FSettings.StatusPanel0 = Tr("Disconnected");
    FSettings.StatusPanel1 = CurrentVendor().managerPacName;
    FHandler.ForgetDevice();
    FSettings.FirmwareUpgradeEnabled = false;
    FSettings.Changed();
}

bool TDModule::Sending() const
{
    return !FWaitingFrames.isEmpty() || FApd->FrameWaiting();
}

void TDModule::APDTransmitted()
{
    // Each transmission report sends the next waiting frame, so frames leave in the order they
    // were given.
    if (!FWaitingFrames.isEmpty())
        FApd->WriteFrame(FWaitingFrames.takeFirst());
}

bool TDModule::SendFrame(const QByteArray& message)
{
    if (!FLinkOpen || message.isEmpty())
        return false;
    // The length is checked before enciphering; on serial the limit is 234 bytes.
    if (message.size() > MaxMessageLength()) {
        qCWarning(lcAgent) << "message too long for the link, not sent:" << THexBin::BinToHex(message);
        FSettings.StatusPanel1 =
            Tr("Message too long for the link, not sent (%1).").arg(THexBin::BinToHex(message.left(2)));
        FSettings.Changed();
        return false;
    }
    qCDebug(lcAgent) << "send" << THexBin::BinToHex(message);
    const QByteArray enciphered = EncryptFrame(message);
    if (enciphered.isEmpty())
        return false;
    if (FUseIp)
        return FIpNet->Send(enciphered);
    // Once any frame waits, a new one queues behind it even if the framer is free, so the order
    // holds. A frame the framer refuses also queues.
    if (!FWaitingFrames.isEmpty() || !FApd->WriteFrame(enciphered))
        FWaitingFrames << enciphered;
    return true;
}

QByteArray TDModule::EncryptFrame(const QByteArray& message)
{
    return AgentCipher::Encipher(message, 0x01, 0);
}

QByteArray TDModule::DecryptFrame(const QByteArray& received)
{
    if (!AgentCipher::HasHeader(received))
        return received;
    return AgentCipher::Decipher(received, true).value_or(QByteArray());
}

void TDModule::HandleReceivedFrame(const QByteArray& received)
{
    const QByteArray message = DecryptFrame(received);
    // An empty result from non-empty bytes means the marked header would not decipher.
    if (message.isEmpty() && !received.isEmpty()) {
        // Never taken as a plain message, nor its header as an announcement.
        const QString note = Tr("Dropped an answer that does not decipher: %1").arg(THexBin::BinToHex(received.left(24)));
        qCWarning(lcAgent).noquote() << note;
        Window.Debug(note);
        return;
    }
    // The device type comes from the received header, not from the deciphered message.
    if (const auto code = AgentCipher::DeviceType(received))
        FHandler.Announce(*code);
    if (!message.isEmpty()) {
        qCDebug(lcAgent) << "answer" << THexBin::BinToHex(message);
        FPollMissCount = 0;
        FHandler.Handle(message);
    }
    // The interval is 20 ms while commands wait, and 750 ms once the send queue is empty.
    FPollTimer->SetInterval(AnswerInterval);
    if (FSendQueue.IsEmpty())
        FPollTimer->SetInterval(IdleInterval);
    FSettings.Changed();
}

void TDModule::PollTimerTimer()
{
    // The fourth tick in a row without an answer reports a timeout and restarts the count; ticks 1
    // to 3 only count.
    if (++FPollMissCount > 3) {
        FPollMissCount = 0;
        ReportTimeout();
    }
    // A read that went unanswered is asked again before any queued command or poll.
    QString line = FReadRetry.Repeat();
    if (!line.isEmpty()) {
        qCDebug(lcAgent) << "no answer, asking again:" << line;
    } else if (FSendQueue.IsEmpty()) {
        // The poll lines rotate, wrapping to the first after "D8".
        if (FPollIndex >= FPollQueue.size())
            FPollIndex = 0;
        line = FPollQueue[FPollIndex++];
        // The connection states are only read while the ZIZ page shows them.
        if (line == QLatin1String("D8") && Window.Shown() != apZiz)
            line.clear();
    } else {
        line = FSendQueue.TakeFirst();
        FReadRetry.Sent(line);
    }
    if (!line.isEmpty())
        SendFrame(THexBin::HexToBin(line));
    // Every send waits 1000 ms unless an answer shortens the interval.
    FPollTimer->SetInterval(SilenceInterval);
}

void TDModule::ReportTimeout()
{
    const QString timeout = Tr("Timeout contacting the device.");
    // Only the first timeout acts, until something else replaces the status text.
    if (FSettings.StatusPanel1 == timeout)
        return;
    FSettings.StatusPanel1 = timeout;
    FHandler.ForgetDevice();
    FSettings.LinkEntryCaption = Tr("(invalid)");
    FSettings.LinkEntryChecked = false;
    // The device page is shown unless the operator is on the port page.
    if (Window.Shown() != apPort)
        Window.Show(apDevice);
    FSettings.Changed();
}

void TDModule::ReadFromIni()
{
    ProgramSettings::Read(ProgramName, FSettings);
    OpenComPort();
}

void TDModule::WriteToIni()
{
    ProgramSettings::Write(ProgramName, FSettings);
    // Reading the stored settings back reopens the link with them.
    ReadFromIni();
}

void TDModule::ReadFromCfg(TCfgSection section)
{
    Ini.IniFileName = FCfgFileName;
    try {
        ConfigFile::ReadSection(Ini, section, FSettings);
    } catch (const ECfgFile&) {
        FSettings.Changed(); // the keys read before the fault keep their values
        throw;
    }
    FSettings.Changed();
}

void TDModule::WriteToCfg()
{
    Ini.IniFileName = FCfgFileName;
    ConfigFile::Write(Ini, FSettings);
}

void TDModule::ReadConfiguration(const QString& fileName)
{
    FCfgFileName = fileName;
    // A throw from one section stops the remaining sections and leaves ReadFromCfgEnabled
    // unchanged.
    for (const TCfgSection section : AgentFields::AllSections)
        ReadFromCfg(section);
    FSettings.ReadFromCfgEnabled = true;
    FSettings.Changed();
}

void TDModule::StoreConfiguration(const QString& fileName)
{
    // The name becomes the current file even when the write throws.
    FCfgFileName = fileName;
    WriteToCfg();
}
