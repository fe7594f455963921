#pragma once

#include "Transport.h"

// A line the test plays: it records what is sent, delivers what the test
// says the head sent, and can drop like a pulled cable.
class TScriptedTransport : public TTransport {
    Q_OBJECT
public:
    TTransportState GetState() const override { return FState; }
    void SetOpen(bool open) override
    {
        ++(open ? opened : closed);
        FState = open ? tsOpen : tsClosed;
        DoStateChange(open ? ttOpened : ttClosed);
    }
    void SendBytes(const TCommBytes& bytes) override { sent.append(bytes); }
    QString GetDisplayName() const override { return QStringLiteral("scripted"); }

    void Deliver(const TCommBytes& bytes)
    {
        AddReceived(bytes);
        DoData();
    }
    void Drop()
    {
        FState = tsClosed;
        DoStateChange(ttClosed);
    }

    QList<TCommBytes> sent;
    int opened = 0;
    int closed = 0;

private:
    TTransportState FState = tsClosed;
};
