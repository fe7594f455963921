#pragma once

#include "Transport.h"
#include "Translation.h"

// Stands in for a network transport that was never finished: always open,
// sends nothing, receives nothing. The connection dialog hides it.
class TUDPTransport : public TTransport {
    Q_OBJECT
public:
    using TTransport::TTransport;

    TTransportState GetState() const override { return tsOpen; }
    void SetOpen(bool) override {}
    void SendBytes(const TCommBytes&) override {}
    QString GetDisplayName() const override { return Tr("UDP: %1").arg(QStringLiteral("0.0.0.0")); }
};
