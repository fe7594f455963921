#pragma once

#include "Timer.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TSerialPort;

// Our telephony service: dials through a Hayes-compatible modem on a serial
// port (ATZ, then ATDT and the number) and reports the call's progress. The
// port belongs to the caller; the modem opens it to dial and closes it after
// hanging up. While the call is up, the caller hands every received byte to
// Take, which passes the call's data through and watches for NO CARRIER.
class THayesModem {
public:
    // How long the modem may take to answer ATZ, and to complete a call.
    static constexpr int ResetTimeoutMs = 5000;
    static constexpr int DialTimeoutMs = 90000;
    // How often the carrier-detect line is looked at while connected.
    static constexpr int CarrierPollMs = 500;
    // Silence before and after the escape sequence.
    static constexpr int GuardTimeMs = 1000;

    THayesModem(TSerialPort& port, QString name);
    ~THayesModem();

    const QString& Name() const { return FName; }

    // Opens the port and dials; the outcome comes as OnConnected or OnFailed,
    // possibly before Dial returns.
    void Dial(const QString& number);
    // Ends a call or a dialling attempt: DTR off, then +++ and ATH, then the
    // port is closed.
    void HangUp();
    bool Connected() const { return FPhase == Phase::Connected; }
    // The port failed or closed under us: forget the call without talking
    // to the modem.
    void LineLost();

    // Bytes read from the port; returns those that belong to the call.
    QByteArray Take(const QByteArray& bytes);

    std::function<void()> OnConnected;
    // With the reason for the operator.
    std::function<void(const QString& reason)> OnFailed;
    // The call dropped: NO CARRIER, or the carrier-detect line fell.
    std::function<void()> OnDisconnected;

    // Names of the modems: those named in the environment variable
    // ZENTREL_MODEMS ("name=device;name=device", empty for none), else those
    // in the settings (group "Modems", name = device), else every serial
    // device of the system.
    static QStringList LineNames();
    // The device of a named modem; any other name is the device itself.
    static QString DeviceOf(const QString& name);

private:
    static QList<std::pair<QString, QString>> NamedModems();

    enum class Phase { Idle, Resetting, Dialling, Connected, DtrDropped, Escaped, Hanging };

    void Command(const QByteArray& text, Phase next, int timeoutMs);
    void Response(const QByteArray& line);
    QByteArray Pass(const QByteArray& data);
    void Fail(const QString& reason);
    void Drop();
    void PollCarrier();
    void HangUpStep();

    TSerialPort& FPort;
    const QString FName;
    QString FNumber;
    Phase FPhase = Phase::Idle;
    QByteArray FLine;     // response text not yet ended by CR or LF
    QByteArray FDataTail; // end of the call's data, to find NO CARRIER across reads
    bool FCarrierSeen = false;
    TTimer FResponseTimer;
    TTimer FCarrierTimer;
};
