#pragma once

#include "DemoHead.h"
#include "Timer.h"
#include "Transport.h"

class TBasicFramer;

// A link head without hardware: a 622 Mbit/s head of the basic protocol that
// reports its status and a drifting power once a second. Frames pile up from
// creation on, open or not, so that a search finds the head at once.
class TDemoTransport : public TTransport {
    Q_OBJECT
public:
    static constexpr int TickMs = 1000;

    explicit TDemoTransport(QObject* parent = nullptr);
    ~TDemoTransport() override;

    TTransportState GetState() const override { return FLineState; }
    void SetOpen(bool open) override;
    void SendBytes(const TCommBytes&) override {}
    QString GetDisplayName() const override;

private:
    void Tick();

    TDemoHead FHead;
    TBasicFramer* FFramer;
    TTimer FTimer;
    TTransportState FLineState = tsClosed;
};
