#pragma once

#include "SerialPort.h"
#include "Transport.h"

// One entry of a port choice: the text shown and the port number behind it
// (0 where the entry names a modem rather than a numbered port).
struct TPortChoice {
    QString text;
    int number = 0;
    bool operator==(const TPortChoice&) const = default;
};

// A link head on a numbered serial port at 9600 baud, 8N1, RTS on, no flow
// control. Every line error closes the line for the connection.
class TSerialTransport : public TTransport {
    Q_OBJECT
public:
    explicit TSerialTransport(QObject* parent = nullptr);
    ~TSerialTransport() override;

    int PortNumber() const { return FPort.PortNumber; }
    void SetPortNumber(int number) { FPort.PortNumber = number; }
    // A device path that replaces the numbered port, such as /dev/ttyUSB0.
    void SetDevicePath(const QString& path) { FPort.DeviceOverride = path; }

    TTransportState GetState() const override;
    // Opening a port that cannot be opened throws ESerialPort.
    void SetOpen(bool open) override;
    void SendBytes(const TCommBytes& bytes) override;
    QString GetDisplayName() const override;

    // The ports 1 to 50 that can be opened right now, "COM3 (ttyUSB0)".
    static QList<TPortChoice> ListPorts();

protected:
    TSerialPort& Port() { return FPort; }
    void Subscribe();
    void Unsubscribe();
    virtual void PortData(const TCommBytes& bytes);
    virtual void LineError();

private:
    TSerialPort FPort;
};
