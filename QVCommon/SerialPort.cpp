/*
 * Opens and drives one serial port through QSerialPort and maps port numbers to devices. Port
 * number n is looked up first as the ZENTREL_COMn environment variable, then as the ComPorts/COMn
 * setting, then as the n-th system device in sorted order, and DeviceOverride bypasses this
 * lookup. Open throws ESerialPort with a TPortFailure that tells which step failed. Once the port
 * is open, readyRead feeds OnRxChar, while read, write and resource errors close the port and call
 * OnLineError. The SerialPorts functions label and probe numbers for port choosers.
 */
#include "SerialPort.h"

#include "Translation.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>

#include <algorithm>

namespace {

ESerialPort Failure(TPortFailure failure, const QString& device, const QString& detail)
{
    return ESerialPort(failure, Tr("Cannot open %1: %2").arg(device, detail));
}

// Open's failure kinds by QSerialPort error; OpenError means the device is already in use.
TPortFailure FailureOf(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return pfInvalidPort;
    case QSerialPort::OpenError:
        return pfAlreadyOpen;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return pfInputOutput;
    case QSerialPort::UnsupportedOperationError:
        return pfInvalidSetting;
    default:
        return pfOther;
    }
}

} // namespace

TSerialPort::TSerialPort(QObject* parent)
    : QObject(parent)
{
    connect(&FPort, &QSerialPort::readyRead, this, [this] {
        // Passes the count of bytes waiting, not the bytes themselves.
        if (OnRxChar)
            OnRxChar(*this, FPort.bytesAvailable());
    });
    connect(&FPort, &QSerialPort::errorOccurred, this, &TSerialPort::HandleError);
}

TSerialPort::~TSerialPort() = default;

QString TSerialPort::DeviceName() const
{
    return DeviceOverride.isEmpty() ? SerialPorts::DeviceFor(PortNumber) : DeviceOverride;
}

void TSerialPort::Open()
{
    const QString device = DeviceName();
    // Without a device, the message still names the port as COMn.
    const QString name = device.isEmpty() ? QStringLiteral("COM%1").arg(PortNumber) : device;
    if (FPort.isOpen())
        throw Failure(pfAlreadyOpen, name, Tr("the port is already open"));
    if (device.isEmpty())
        throw Failure(pfInvalidPort, name, Tr("no such serial port"));
    FPort.setPortName(device);
    if (!FPort.open(QIODevice::ReadWrite))
        throw Failure(FailureOf(FPort.error()), name, FPort.errorString());
    // Settings after opening, so that each failure can be told apart.
    const auto check = [&](bool ok, TPortFailure failure) {
        if (!ok) {
            const QString detail = FPort.errorString();
            // Closes before throwing, so a refused setting leaves the port closed and Open can be
            // tried again.
            FPort.close();
            throw Failure(failure, name, detail);
        }
    };
    // A baud rate of 0 or less is refused without asking the driver.
    check(BaudRate > 0 && FPort.setBaudRate(BaudRate), pfInvalidBaudRate);
    // The values 5 to 8 match the QSerialPort::DataBits values, so the cast is exact.
    check(DataBits >= 5 && DataBits <= 8 && FPort.setDataBits(static_cast<QSerialPort::DataBits>(DataBits)),
          pfInvalidByteSize);
    // Stop bits other than 1 or 2 fail, and flow control is always off.
    check(FPort.setParity(Parity) && (StopBits == 1 || StopBits == 2) &&
              FPort.setStopBits(StopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop) &&
              FPort.setFlowControl(QSerialPort::NoFlowControl),
          pfInvalidSetting);
    // Pseudo-terminals have no modem lines; that is no reason to refuse them.
    FPort.setDataTerminalReady(true);
    FPort.setRequestToSend(true);
    // Clears any error left by the modem-line calls, so it is not reported later.
    FPort.clearError();
}

void TSerialPort::Close()
{
    if (FPort.isOpen())
        FPort.close();
}

void TSerialPort::Write(const QByteArray& bytes)
{
    if (FPort.isOpen())
        FPort.write(bytes);
}

void TSerialPort::Flush()
{
    // Discards unsent output and unread input rather than sending anything.
    if (FPort.isOpen())
        FPort.clear(QSerialPort::AllDirections);
}

bool TSerialPort::CarrierDetect()
{
    return FPort.isOpen() && (FPort.pinoutSignals() & QSerialPort::DataCarrierDetectSignal);
}

void TSerialPort::HandleError(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        // A port already closed, by Close or by an earlier error, reports nothing more.
        if (!FPort.isOpen())
            return;
        // The device is gone or failing: stop at the first error.
        FPort.clearError();
        FPort.close();
        if (OnLineError)
            OnLineError(*this, error, true);
        return;
    default:
        return;
    }
}

namespace {

QStringList SystemDevices()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.append(info.systemLocation());
    // Sorted, so a number names the same device whatever order the system lists the devices in.
    std::sort(devices.begin(), devices.end());
    return devices;
}

QString DeviceFor(int number, const QStringList& systemDevices)
{
    const QString key = QStringLiteral("COM%1").arg(number);
    const QString fromEnvironment = qEnvironmentVariable(qPrintable(QStringLiteral("ZENTREL_") + key));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromSettings = QSettings().value(QStringLiteral("ComPorts/") + key).toString();
    if (!fromSettings.isEmpty())
        return fromSettings;
    // Numbers start at 1; a number out of range gives an empty device, which Open refuses as no
    // such port.
    return number >= 1 && number <= systemDevices.size() ? systemDevices[number - 1] : QString();
}

QString LabelFor(int number, const QString& device)
{
    const QString com = QStringLiteral("COM%1").arg(number);
    if (device.isEmpty())
        return com;
    // Example: COM1 on /dev/ttyUSB0 is labelled "COM1 (ttyUSB0)"; paths outside /dev show only
    // their file name.
    const QString shortName = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : QFileInfo(device).fileName();
    return QStringLiteral("%1 (%2)").arg(com, shortName);
}

bool CanOpenDevice(const QString& device)
{
    if (device.isEmpty())
        return false;
    QSerialPort probe(device);
    // The probe closes when it goes out of scope, so this only tests that opening succeeds.
    return probe.open(QIODevice::ReadWrite);
}

} // namespace

QString SerialPorts::DeviceFor(int number)
{
    return ::DeviceFor(number, SystemDevices());
}

QString SerialPorts::Label(int number)
{
    return LabelFor(number, DeviceFor(number));
}

QStringList SerialPorts::Labels(int highest)
{
    // The system devices are listed once for all numbers instead of once per number, as DeviceFor
    // would do.
    const QStringList systemDevices = SystemDevices();
    QStringList labels;
    for (int number = 1; number <= highest; ++number)
        labels.append(LabelFor(number, ::DeviceFor(number, systemDevices)));
    return labels;
}

bool SerialPorts::CanOpen(int number)
{
    return CanOpenDevice(DeviceFor(number));
}

QList<SerialPorts::TPortEntry> SerialPorts::OpenablePorts(int highest)
{
    const QStringList systemDevices = SystemDevices();
    QList<TPortEntry> ports;
    for (int number = 1; number <= highest; ++number) {
        const QString device = ::DeviceFor(number, systemDevices);
        // Each candidate is opened in turn, so a port in use elsewhere is left out.
        if (CanOpenDevice(device))
            ports.append({number, LabelFor(number, device)});
    }
    return ports;
}
