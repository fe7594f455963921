#pragma once

#include "Exception.h"

#include <QObject>
#include <QSerialPort>

#include <functional>

// Why a port could not be opened.
enum TPortFailure {
    pfAlreadyOpen,
    pfInvalidSetting,
    pfInvalidPort,
    pfInvalidBaudRate,
    pfInvalidByteSize,
    pfInputOutput,
    pfHardware,
    pfOutOfMemory,
    pfOutOfHandles,
    pfMissingFunction,
    pfOther,
};

class ESerialPort : public Exception {
public:
    ESerialPort(TPortFailure failure, const QString& message) : Exception(message), Failure(failure) {}
    const TPortFailure Failure;
};

// A numbered serial port ("COM3") of this machine. Data and line errors
// reach the owner on the main thread. When the device goes away (adapter
// pulled, other end of a pseudo-terminal closed) the port closes and reports
// one line error instead of the endless errors the line would give.
class TSerialPort : public QObject {
    Q_OBJECT
public:
    explicit TSerialPort(QObject* parent = nullptr);
    ~TSerialPort() override;

    // Port number n, or a device path that overrides it. Both take effect at
    // the next Open.
    int PortNumber = 1;
    QString DeviceOverride;
    qint32 BaudRate = 9600;
    int DataBits = 8; // 5..8
    QSerialPort::Parity Parity = QSerialPort::NoParity;
    int StopBits = 1; // 1 or 2

    // Throws ESerialPort.
    void Open();
    void Close();
    bool IsOpen() const { return FPort.isOpen(); }
    QString DeviceName() const;

    void Write(quint8 byte) { Write(QByteArray(1, static_cast<char>(byte))); }
    void Write(const QByteArray& bytes);
    qint64 BytesWaiting() const { return FPort.bytesAvailable(); }
    QByteArray Read(qint64 count) { return FPort.read(count); }
    void Flush();

    bool SetDataTerminalReady(bool on) { return FPort.setDataTerminalReady(on); }
    bool CarrierDetect();

    // Bytes have arrived; the argument is how many wait.
    std::function<void(TSerialPort& port, qint64 waiting)> OnRxChar;
    // The line failed: error code, and whether a break closed the port.
    std::function<void(TSerialPort& port, int error, bool closed)> OnLineError;

private:
    void ApplySettings();
    void HandleError(QSerialPort::SerialPortError error);

    QSerialPort FPort;
};

// Port numbers resolve to devices: an explicit mapping first (the environment
// variable ZENTREL_COM<n>, then the setting "ComPorts/COM<n>"), otherwise the
// n-th serial device of the system in name order.
namespace SerialPorts {

// Device path of port n; empty when there is none.
QString DeviceFor(int number);
// "COM3 (ttyUSB0)".
QString Label(int number);
// The labels of ports 1..highest, asking the system for its devices once.
QStringList Labels(int highest);
// Tries to open port n: a port another program holds cannot be opened.
bool CanOpen(int number);

struct TPortEntry {
    int Number = 0;
    QString Label;
};
// Ports 1..highest that can be opened right now, asking the system for its
// devices once rather than once per number.
QList<TPortEntry> OpenablePorts(int highest);

} // namespace SerialPorts
