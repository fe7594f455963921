/*
 * Drives a serial port that carries framed agent messages. An outgoing payload is framed, held,
 * and written only when the transmit timer fires, so one frame waits at a time. Incoming bytes
 * pass one by one through a TFrameReceiver, while the message timer drops a partial frame when
 * bytes stop arriving. Line settings reach the port while it is closed and on every Open, and
 * changing the port number or frame type reopens an active port. OnOpen, OnClose, OnTransmitted
 * and OnNotify report events; a completed frame stays in the receiver until ReadFrame takes it.
 */
#include "TCDFramer.h"

#include "AgentLog.h"
#include "Timer.h"
#include "Translation.h"

QString FramerMessage(TPortFailure failure)
{
    switch (failure) {
    case pfAlreadyOpen:
        return Tr("FRAMER: COM port already open");
    case pfInvalidSetting:
        return Tr("FRAMER: COM config error");
    case pfInvalidPort:
        return Tr("FRAMER: Illegal COM ID");
    case pfInvalidBaudRate:
        return Tr("FRAMER: Illegal COM baudrate");
    case pfInvalidByteSize:
        return Tr("FRAMER: Illegal COM byte size");
    case pfInputOutput:
        return Tr("FRAMER: COM IO error");
    case pfHardware:
        return Tr("FRAMER: COM hardware error");
    case pfOutOfMemory:
        return Tr("FRAMER: COM out of memory");
    case pfOutOfHandles:
        return Tr("FRAMER: COM out of handles");
    case pfMissingFunction:
        return Tr("FRAMER: COM API error");
    case pfOther:
        break;
    }
    return Tr("FRAMER: COM error");
}

TTCDFramer::TTCDFramer(QObject* parent)
    : QObject(parent), FPort(new TSerialPort(this)), FMessageTimer(new TTimer(this)),
      FTransmitTimer(new TTimer(this))
{
    FMessageTimer->SetEnabled(false);
    FMessageTimer->SetInterval(FMessageTimeout);
    // Bytes stopped mid-frame for the whole timeout: the partial frame is dropped.
    FMessageTimer->SetOnTimer([this] {
        FMessageTimer->SetEnabled(false);
        FReceiver.Reset();
    });
    FTransmitTimer->SetEnabled(false);
    FTransmitTimer->SetInterval(FTxDelay);
    FTransmitTimer->SetOnTimer([this] { SendPendingFrame(); });
    FPort->OnRxChar = [this](TSerialPort&, qint64 waiting) { ReceiveBytes(waiting); };
    FPort->OnLineError = [this](TSerialPort& port, int error, bool closed) {
        qCWarning(lcAgent) << "serial line" << port.DeviceName() << "failed with error" << error;
        if (closed)
            Close();
    };
    CopyLineSettings();
}

TTCDFramer::~TTCDFramer()
{
    Close();
}

void TTCDFramer::SetComNumber(int number)
{
    FComNumber = number;
    if (FActive)
        Open();
}

void TTCDFramer::SetFrameType(TFrameTypes type)
{
    FReceiver.SetType(type);
    if (FActive)
        Open();
}

void TTCDFramer::SetBaudRate(qint32 rate)
{
    FBaudRate = rate;
    // While the port is open the value is only stored; the port gets it at the next Open.
    if (!FActive)
        CopyLineSettings();
}

void TTCDFramer::SetDataBits(int bits)
{
    FDataBits = bits;
    if (!FActive)
        CopyLineSettings();
}

void TTCDFramer::SetParity(QSerialPort::Parity parity)
{
    FParity = parity;
    if (!FActive)
        CopyLineSettings();
}

void TTCDFramer::SetStopBits(int bits)
{
    FStopBits = bits;
    if (!FActive)
        CopyLineSettings();
}

void TTCDFramer::SetTxDelay(int ms)
{
    // A value of 0 or less keeps the previous delay.
    if (ms > 0)
        FTxDelay = ms;
    FTransmitTimer->SetInterval(FTxDelay);
}

void TTCDFramer::SetMessageTimeout(int ms)
{
    if (ms <= 0)
        return;
    FMessageTimeout = ms;
    FMessageTimer->SetInterval(ms);
}

void TTCDFramer::CopyLineSettings()
{
    FPort->PortNumber = FComNumber;
    FPort->BaudRate = FBaudRate;
    FPort->DataBits = FDataBits;
    FPort->Parity = FParity;
    FPort->StopBits = FStopBits;
}

void TTCDFramer::Open()
{
    // The port itself is closed, not the framer, so a reopen does not raise OnClose.
    FPort->Close();
    CopyLineSettings();
    try {
        FPort->Open();
    } catch (const ESerialPort& failure) {
        qCWarning(lcAgent) << "cannot open the agent port:" << failure.Message();
        Close(); // a framer that was active reports that its line is gone
        throw EFramer(FramerMessage(failure.Failure));
    }
    FActive = true;
    // Input that arrived before this open is discarded, so it cannot start a frame.
    FPort->Flush();
    FReceiver.Reset();
    FMessageTimer->SetEnabled(false);
    if (const qint64 waiting = FPort->BytesWaiting(); waiting > 0)
        FPort->Read(waiting);
    if (OnOpen)
        OnOpen(*this);
}

void TTCDFramer::Close()
{
    const bool wasActive = FActive;
    FActive = false;
    FPort->Close();
    // OnClose fires once per open: a second Close, or closing a framer that never opened, calls
    // nothing.
    if (wasActive && OnClose)
        OnClose(*this);
}

bool TTCDFramer::WriteFrame(const QByteArray& payload)
{
    // While a frame is still held, a second WriteFrame returns false and the first frame stays.
    if (payload.isEmpty() || FTransmitTimer->Enabled())
        return false;
    FTransmitBuffer = BuildFrame(FrameType(), payload);
    FTransmitTimer->SetEnabled(true);
    return true;
}

bool TTCDFramer::FrameWaiting() const
{
    return FTransmitTimer->Enabled();
}

void TTCDFramer::SendPendingFrame()
{
    FTransmitTimer->SetEnabled(false);
    // If the port has closed meanwhile, the frame is not written, but OnTransmitted is still
    // called.
    if (FPort->IsOpen())
        FPort->Write(FTransmitBuffer);
    if (OnTransmitted)
        OnTransmitted(*this);
}

QByteArray TTCDFramer::ReadFrame()
{
    return FReceiver.TakePayload();
}

void TTCDFramer::ReceiveBytes(qint64 waiting)
{
    FMessageTimer->SetEnabled(false);
    const QByteArray bytes = FPort->Read(waiting);
    for (const char byte : bytes)
        Feed(static_cast<quint8>(byte));
}

void TTCDFramer::Feed(quint8 byte)
{
    switch (FReceiver.Feed(byte)) {
    case frIgnored:
        break;
    case frAccepted:
        // Counts from this batch of bytes: ReceiveBytes stopped the timer.
        FMessageTimer->SetEnabled(true);
        break;
    case frRejected:
        FMessageTimer->SetEnabled(false);
        break;
    case frComplete:
        FMessageTimer->SetEnabled(false);
        if (OnNotify)
            OnNotify(*this);
        break;
    }
    // Without OnNotify no one would take a completed frame, which would hold the receiver; it
    // starts over after every byte instead.
    if (!OnNotify) {
        FReceiver.Reset();
        FMessageTimer->SetEnabled(false);
    }
}
