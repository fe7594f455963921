#pragma once

#include "Timer.h"

#include <QPointer>
#include <QString>

#include <functional>

class TConnection;

// Opens the line of a connection again after it closed by itself (a cable
// pulled, a call dropped): every half minute until it opens. A line that
// opens but closes again is the owner's to schedule anew.
class TLineReopener {
public:
    static constexpr int DelayMs = 30000;

    explicit TLineReopener(TConnection& connection);

    // The next try in DelayMs.
    void Schedule();
    // A try now; a line that cannot be opened is tried again in DelayMs.
    void TryNow();
    void Stop() { FTimer.SetEnabled(false); }
    bool Scheduled() const { return FTimer.Enabled(); }

    // The line could not be opened, for this reason; the next try is scheduled.
    std::function<void(const QString& reason)> onFailed;

private:
    QPointer<TConnection> FConnection;
    TTimer FTimer;
};
