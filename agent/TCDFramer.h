#pragma once

#include "Exception.h"
#include "FrameFormat.h"
#include "SerialPort.h"

#include <QObject>

#include <functional>

class TTimer;

// The agent framer's failures; opening the port is the only source.
class EFramer : public Exception {
public:
    using Exception::Exception;
};

// The text an EFramer carries for a port failure.
QString FramerMessage(TPortFailure failure);

// Owns one serial port, wraps outgoing payloads in frames and cuts incoming
// payloads out of the byte stream. At most one frame waits inside the framer:
// it leaves TxDelay ms after it was handed over. A frame that stays incomplete
// for MessageTimeout ms is dropped.
class TTCDFramer : public QObject {
    Q_OBJECT
public:
    using TFramerNotifyEvent = std::function<void(TTCDFramer& sender)>;

    explicit TTCDFramer(QObject* parent = nullptr);
    ~TTCDFramer() override;

    static QString Version() { return QStringLiteral("TTCDFramer: $Version: 01.01 $"); }

    // ComNumber and FrameType reopen an active framer; the line settings take
    // effect at the next Open while the framer is active.
    int ComNumber() const { return FComNumber; }
    void SetComNumber(int number);
    qint32 BaudRate() const { return FBaudRate; }
    void SetBaudRate(qint32 rate);
    int DataBits() const { return FDataBits; }
    void SetDataBits(int bits);
    QSerialPort::Parity Parity() const { return FParity; }
    void SetParity(QSerialPort::Parity parity);
    int StopBits() const { return FStopBits; }
    void SetStopBits(int bits);
    TFrameTypes FrameType() const { return FReceiver.Type(); }
    void SetFrameType(TFrameTypes type);
    // Values of 0 or less are ignored.
    int TxDelay() const { return FTxDelay; }
    void SetTxDelay(int ms);
    int MessageTimeout() const { return FMessageTimeout; }
    void SetMessageTimeout(int ms);

    TFramerNotifyEvent OnNotify; // a complete frame waits: call ReadFrame
    TFramerNotifyEvent OnOpen;
    TFramerNotifyEvent OnClose;
    // The waiting frame has left (or was dropped by a closed port): WriteFrame
    // takes the next one now.
    TFramerNotifyEvent OnTransmitted;

    bool Active() const { return FActive; }
    // (Re)opens the port with the current settings. Throws EFramer.
    void Open();
    void Close();
    // False, and nothing queued, for an empty payload or while the previous
    // frame still waits for its transmit delay.
    bool WriteFrame(const QByteArray& payload);
    // A frame waits for its transmit delay.
    bool FrameWaiting() const;
    // The payload of a complete frame, else empty.
    QByteArray ReadFrame();
    int ReceiveState() const { return FReceiver.State(); }
    const TSerialPort& Port() const { return *FPort; }
    TSerialPort& Port() { return *FPort; }

private:
    void CopyLineSettings();
    void ReceiveBytes(qint64 waiting);
    void Feed(quint8 byte);
    void SendPendingFrame();

    int FComNumber = 1;
    qint32 FBaudRate = 19200;
    int FDataBits = 8;
    QSerialPort::Parity FParity = QSerialPort::NoParity;
    int FStopBits = 1;
    int FTxDelay = 10;
    int FMessageTimeout = 500;
    bool FActive = false;
    TFrameReceiver FReceiver;
    QByteArray FTransmitBuffer;
    TSerialPort* FPort;
    TTimer* FMessageTimer;
    TTimer* FTransmitTimer;
};
