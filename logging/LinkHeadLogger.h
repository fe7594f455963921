#pragma once

#include "ConnectionEvents.h"
#include "LinkHeadEvents.h"
#include "Logger.h"
#include "Timer.h"

#include <QPointer>

#include <functional>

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

// No file open: the next status of the head starts the next data file.
class TFirstDelegate : public TDelegate {
public:
    using TDelegate::TDelegate;
    // When the file cannot be started the error leaves and this delegate
    // stays, so the next status tries again.
    void LinkHeadEvent(const TLinkHeadEvent& event) override;
    void ConnectionEvent(const TConnectionEvent&) override {}

private:
    // The file claimed for this start; it is created empty, so no existing
    // file is ever reused.
    QString ClaimFile(const TLinkHead& linkHead) const;
};

// A file is open: readings at notable changes, the file closed when the
// head is lost.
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
// until its connection is lost; the next status then starts the next file.
class TLinkHeadLogger : public TDefaultLogger, public IConnectionListener, public ILinkHeadListener {
public:
    static constexpr int IntervalMs = 60000;

    explicit TLinkHeadLogger(TLinkHead* linkHead);

    // A logger listening to linkHead. The head's listener lists keep it: it
    // goes with the head, closing its file.
    static std::shared_ptr<TLinkHeadLogger> Attach(TLinkHead& linkHead);

    // The timer follows IsActive(), also when opening or closing fails.
    void SetActive(bool active) override;
    QString GetDescription() const override;

    // Both go to the current delegate.
    void LinkHeadEvent(const TLinkHeadEvent& event) override;
    void ConnectionEvent(const TConnectionEvent& event) override;

    void TimerTimer();

    // Told once when logging starts failing (the text names the file or
    // folder and the system's reason), and once when it works again.
    std::function<void(const QString& problem)> onFailure;
    std::function<void(const QString& notice)> onRecovery;

    // Null once the head is gone.
    TLinkHead* GetLinkHead() const { return FLinkHead; }
    void SetDelegate(std::shared_ptr<TDelegate> delegate) { FDelegate = std::move(delegate); }
    // Starts the minute anew.
    void RestartTimer();
    void StopTimer() { FTimer.SetEnabled(false); }

private:
    void LinkHeadGone();

    TTimer FTimer;
    QPointer<TLinkHead> FLinkHead;
    std::shared_ptr<TDelegate> FDelegate;
};
