#pragma once

#include <QObject>

#include <functional>

class TTimeSource;

// Interval timer on the main thread. Like the timers the programs were
// designed around, it runs while it is enabled, has a non-zero interval and a
// handler; changing any of them restarts the interval.
class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);
    ~TTimer() override;

    int Interval() const { return FInterval; }
    void SetInterval(int ms);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    const std::function<void()>& OnTimer() const { return FOnTimer; }
    void SetOnTimer(std::function<void()> handler);

    // Called by the time source when the interval has passed.
    void Fire();

private:
    void Update();

    int FInterval = 1000;
    bool FEnabled = true;
    bool FRunning = false;
    std::function<void()> FOnTimer;
    TTimeSource* FSource;
};
