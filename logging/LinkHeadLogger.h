#pragma once

#include "ConnectionEvents.h"
#include "LinkHeadEvents.h"
#include "Logger.h"
#include "Timer.h"

#include <QPointer>

#include <deque>
#include <functional>

class ELogError;
class TLinkHead;
class TLinkHeadLogger;

// Decides what the link head's events mean to its logger; the logger owns it.
class TDelegate : public IConnectionListener, public ILinkHeadListener {
public:
    explicit TDelegate(TLinkHeadLogger& logger) : FLogger(logger) {}

protected:
    TLinkHeadLogger& Logger() const { return FLogger; }

private:
    TLinkHeadLogger& FLogger;
};

// Waiting for the head: its next status starts the logging of the head.
class TFirstDelegate : public TDelegate {
public:
    using TDelegate::TDelegate;
    // One reading, then the logging follows the head.
    void LinkHeadEvent(const TLinkHeadEvent& event) override;
    void ConnectionEvent(const TConnectionEvent&) override {}
};

// Following the head: readings at notable changes, the file closed when the
// head is lost or its line closes.
class TOpenedDelegate : public TDelegate {
public:
    TOpenedDelegate(TLinkHeadLogger& logger, bool overloaded) : TDelegate(logger), FOverloaded(overloaded) {}
    // A reading when two or more statuses changed, or the input power went
    // into or out of overload; a new reading alone waits for the timer.
    void LinkHeadEvent(const TLinkHeadEvent& event) override;
    void ConnectionEvent(const TConnectionEvent& event) override;

private:
    bool FOverloaded;
};

// Logs one link head into its own directory below the Data directory: a
// reading once a minute and at notable changes, from the head's first status
// until the head is lost or its line closes; the next status then starts the
// next file.
//
// A file is opened only for a reading to write, and for a model that reports
// its serial number only once the head has told its identity, so that one
// head's files stay in one directory. Readings that no file takes yet (the
// identity is still to come, or the file failed) wait and go first into the
// next file that works; when the head is gone from its line they go without
// the identity. Failures never leave the logger: they are reported through
// onFailure and tried again at the next reading. Readings that could not be
// written when the head goes, or that gave way while none could, are lost:
// onFailure tells how many.
class TLinkHeadLogger : public TDefaultLogger, public IConnectionListener, public ILinkHeadListener {
public:
    static constexpr int IntervalMs = 60000;
    // How long the file waits for a head to tell its serial number; a head
    // that never does is logged without it.
    static constexpr int IdentityWaitMs = 60000;
    // Readings kept while no file takes them: a week of minutes. Older ones
    // give way, and are counted as lost.
    static constexpr qsizetype MaxWaiting = 7 * 24 * 60;

    explicit TLinkHeadLogger(TLinkHead* linkHead);

    // A logger listening to linkHead. The head's listener lists keep it: it
    // goes with the head, closing its file.
    static std::shared_ptr<TLinkHeadLogger> Attach(TLinkHead& linkHead);

    QString GetDescription() const override;

    // Both go to the current delegate.
    void LinkHeadEvent(const TLinkHeadEvent& event) override;
    void ConnectionEvent(const TConnectionEvent& event) override;

    void TimerTimer();

    // Told once when logging starts failing (the text names the file or
    // folder and the system's reason), and once when it works again; and
    // how many readings were lost, when some were. Called from the head's
    // events, the logger's timer and the head's going: show the text, do not
    // wait for the operator there.
    std::function<void(const QString& problem)> onFailure;
    std::function<void(const QString& notice)> onRecovery;

    // Records written, attempts to start or write a file that failed, and
    // readings that will never be written.
    quint64 RecordsWritten() const { return FRecordsWritten; }
    quint64 WriteFailures() const { return FWriteFailures; }
    quint64 ReadingsLost() const { return FReadingsLost; }

    // Null once the head is gone.
    TLinkHead* GetLinkHead() const { return FLinkHead; }
    void SetDelegate(std::shared_ptr<TDelegate> delegate) { FDelegate = std::move(delegate); }

    // The head was found: the minute starts and the wait for its identity.
    void Follow();
    // The head is gone from its line: no more readings, what waits is
    // written where it can be, and the file is closed.
    void Unfollow();
    // Takes a reading of the head and writes it after the ones waiting.
    void Record();
    // Starts the minute anew.
    void RestartTimer();
    // The head's link closes for good, the head is about to go: what waits
    // is written where a file can be written, otherwise counted as lost and
    // told.
    void LinkClosing();
    // Writes the readings that wait, starting a file when there may be one.
    void WriteWaiting();

private:
    // ELogError when the file cannot be started or written.
    void WriteInFile();
    bool MayStartFile() const;
    void StartFile();
    void Failed(const ELogError& error);
    void Recovered();
    void LinkHeadGone();
    // Counts what still waits as lost, and tells it.
    void LoseWaiting();
    // Tells through onFailure how many readings were lost since last told.
    void TellLost();

    TTimer FTimer;
    QPointer<TLinkHead> FLinkHead;
    std::shared_ptr<TDelegate> FDelegate;
    std::deque<std::unique_ptr<TLogEntry>> FWaiting;
    QDateTime FFollowedSince;
    // Found on its line and not lost since: its identity may still come.
    bool FFollowing = false;
    QString FFileName; // the file started last
    bool FFailing = false;
    quint64 FRecordsWritten = 0;
    quint64 FWriteFailures = 0;
    quint64 FReadingsLost = 0;
    quint64 FUntold = 0; // lost, and not yet told
};
