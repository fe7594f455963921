/*
 * Runs one serial port as a transport. SetOpen installs the port's handlers before opening, or
 * removes them before flushing and closing, then reports the change and empties the received
 * bytes. Each read goes through PortData into the received bytes and on to DoData. A line error
 * closes the port when the line closed, records why and goes to LineError; subclasses may override
 * both.
 */
#include "SerialTransport.h"

#include "ConnectionLog.h"
#include "Translation.h"

namespace {

constexpr int HighestPortNumber = 50;

} // namespace

TSerialTransport::TSerialTransport(QObject* parent)
    : TTransport(parent)
{
    FPort.PortNumber = 1;
    FPort.BaudRate = 9600;
    // In the constructor this is always the base's SetOpen, even in a subclass, so the transport
    // starts unsubscribed and reports ttClosed.
    SetOpen(false);
}

TSerialTransport::~TSerialTransport()
{
    Shutdown();
}

TTransportState TSerialTransport::GetState() const
{
    return FPort.IsOpen() ? tsOpen : tsClosed;
}

void TSerialTransport::SetOpen(bool open)
{
    if (open) {
        SetCloseReason({});
        // Data must flow before anyone hears of the open line.
        Subscribe();
        // If Open throws, the handlers stay installed and neither ttOpened nor ClearReceived
        // follows.
        if (!FPort.IsOpen())
            FPort.Open();
        DoStateChange(ttOpened);
    } else {
        Unsubscribe();
        if (FPort.IsOpen()) {
            FPort.Flush();
            FPort.Close();
        }
        DoStateChange(ttClosed);
    }
    ClearReceived();
}

void TSerialTransport::SendBytes(const TCommBytes& bytes)
{
    // So an empty array from a framer's Frame is never written.
    if (!FPort.IsOpen() || bytes.isEmpty())
        return;
    qCDebug(lcConnection) << "send" << bytes.toHex(' ');
    FPort.Write(bytes);
}

QString TSerialTransport::GetDisplayName() const
{
    const QString name = FPort.DeviceOverride.isEmpty() ? SerialPorts::Label(FPort.PortNumber) : FPort.DeviceOverride;
    return Tr("Serial: %1").arg(name);
}

QList<TPortChoice> TSerialTransport::ListPorts()
{
    QList<TPortChoice> ports;
    for (const SerialPorts::TPortEntry& entry : SerialPorts::OpenablePorts(HighestPortNumber))
        ports.append({entry.Label, entry.Number});
    return ports;
}

void TSerialTransport::Subscribe()
{
    FPort.OnRxChar = [this](TSerialPort& port, qint64 waiting) {
        Assert(&port == &FPort, "Serial transport com port mismatch", "QVConnection/SerialTransport");
        PortData(port.Read(waiting));
    };
    FPort.OnLineError = [this](TSerialPort& port, int error, bool closed) {
        qCWarning(lcConnection) << "line error" << error << "on" << port.DeviceName();
        // The port is closed here when the error closed the line, so GetState reports tsClosed.
        if (closed && port.IsOpen())
            port.Close();
        // Whether a pulled adapter or a hang-up, the port cannot tell apart.
        SetCloseReason(Tr("The device %1 went away or hung up.").arg(port.DeviceName()));
        LineError();
    };
}

void TSerialTransport::Unsubscribe()
{
    FPort.OnRxChar = nullptr;
    FPort.OnLineError = nullptr;
}

void TSerialTransport::PortData(const TCommBytes& bytes)
{
    qCDebug(lcConnection) << "received" << bytes.toHex(' ');
    AddReceived(bytes);
    DoData();
}

void TSerialTransport::LineError()
{
    ClearReceived();
    DoError();
    DoStateChange(ttClosed);
}
