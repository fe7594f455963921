#pragma once

#include "ClockSteps.h"
#include "Connection.h"
#include "DataDirectory.h"
#include "LinkHead.h"

#include <QFile>
#include <QTemporaryDir>

// What a monitor under test runs in: virtual time, data files in a folder of
// their own, and the link head probe every searching connection sends.
struct TMonitorSandbox {
    TMonitorSandbox()
    {
        DataDirectory::SetOverride(data.path());
        TTimeSource::SetCurrent(&clock);
        TConnection::ClearProbeMessages();
        RegisterLinkHeadProbe();
    }
    ~TMonitorSandbox()
    {
        TConnection::ClearProbeMessages();
        TTimeSource::SetCurrent(nullptr);
        DataDirectory::SetOverride(QString());
    }
    TMonitorSandbox(const TMonitorSandbox&) = delete;
    TMonitorSandbox& operator=(const TMonitorSandbox&) = delete;

    bool RunUntil(const std::function<bool()>& done, int ms) { return RunClockUntil(clock, done, ms); }

    // Puts a regular file where the data directory should be, so that no
    // directory can be made there; gives its path.
    QString BlockDataDirectory()
    {
        const QString blocked = data.filePath(QStringLiteral("blocked"));
        if (!QFile(blocked).open(QIODevice::WriteOnly))
            qFatal("cannot make %s", qPrintable(blocked));
        DataDirectory::SetOverride(blocked);
        return blocked;
    }

    TVirtualClock clock;
    QTemporaryDir data;
};
