#pragma once

#include "HayesModem.h"
#include "SerialTransport.h"

#include <memory>

// A link head behind a dial-up modem: opening the line dials the number,
// closing it hangs up. The port is the serial transport's own, opened by the
// modem; the line state is the call's, not the port's.
class TModemTransport : public TSerialTransport {
    Q_OBJECT
public:
    explicit TModemTransport(QObject* parent = nullptr);
    ~TModemTransport() override;

    // Picks the modem by name (THayesModem::LineNames); without one the
    // transport cannot open.
    void SetModem(const QString& name);
    QString ModemName() const { return FModem ? FModem->Name() : QString(); }
    QString PhoneNumber;

    TTransportState GetState() const override { return FLineState; }
    void SetOpen(bool open) override;
    QString GetDisplayName() const override;

    // The modems to choose from, without port numbers.
    static QList<TPortChoice> ListPorts();

protected:
    void PortData(const TCommBytes& bytes) override;
    void LineError() override;

private:
    void Connected();
    void Failed(const QString& reason);
    void Disconnected();

    std::unique_ptr<THayesModem> FModem;
    TTransportState FLineState = tsClosed;
};
