#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns Unix signals into a Qt signal on the main thread, so the program
// acts on them between two events instead of inside a handler. One watch
// per signal number at a time.
class TUnixSignals : public QObject {
    Q_OBJECT
public:
    TUnixSignals(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~TUnixSignals() override;

Q_SIGNALS:
    void Received(int signal);

private:
    void Drain();

    QList<int> FSignals;
    int FPipe[2] = {-1, -1};
    QSocketNotifier* FNotifier;
};
