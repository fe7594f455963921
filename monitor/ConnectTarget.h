#pragma once

#include <QString>

#include <memory>
#include <optional>

class TTransport;

// Where a connection named on the command line goes: "demo", "com:N",
// "serial:/dev/DEVICE" or "modem:NAME:NUMBER", the same choices the New
// Connection dialog offers, optionally named as "NAME=TARGET".
struct TConnectTarget {
    enum Kind { Demo, ComPort, SerialDevice, Modem };

    Kind kind = Demo;
    int portNumber = 0;
    QString device;    // SerialDevice
    QString modemName; // Modem
    QString phoneNumber;
    QString name; // empty: named by its place (TLinkNames)

    // The target, or nothing with the reason in error.
    static std::optional<TConnectTarget> Parse(const QString& text, QString& error);

    // A transport set up for the target, not yet open.
    std::unique_ptr<TTransport> CreateTransport() const;
};
