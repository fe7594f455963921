#pragma once

#include <QObject>

class TTimer;

// Waits for a while without freezing the program: events (window messages,
// received agent answers, other timers) are handled meanwhile.
class TSleeper : public QObject {
    Q_OBJECT
public:
    explicit TSleeper(QObject* parent = nullptr);

    int Interval() const;
    // Milliseconds; must be above 0.
    void SetInterval(int ms);

    // Sets the interval to ms, then waits.
    void Sleep(int ms);
    // Returns once the interval has passed.
    void Wait();

private:
    TTimer* FTimer;
    bool FTimeUp = false;
};
