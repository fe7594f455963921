#pragma once

#include "DownloadCopies.h"
#include "DownloadFile.h"
#include "LedColor.h"

#include <QDateTime>
#include <QObject>

#include <functional>

class TDModule;
class TTimer;

// What the download dialog shows; the download sequence tells it. The
// dialog forwards the lamp click to TDownloadSequence::Abort.
class IDownloadView {
public:
    virtual ~IDownloadView() = default;

    virtual void SetLamp(TLedBtnColor color) = 0;
    virtual void SetAction(const QString& text) = 0; // the line above the versions
    virtual void SetVersions(const QString& software, const QString& hardware) = 0;
    virtual void SetProgress(int position, int maximum) = 0;
    // The remaining time above the end of the progress bar.
    virtual void SetRestTime(const QString& text, bool visible) = 0;
    virtual void SetStatus(const QString& text) = 0; // the status bar
    // A modal question with the buttons Yes and Abort; true for Yes.
    virtual bool Confirm(const QString& question) = 0;
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    // Hex text of a data block sent or an answer received, for the debug window.
    virtual void Trace(const QString& hexText) = 0;
    // The download is over: close the dialog.
    virtual void Close() = 0;
};

// A view nobody watches: it shows nothing and agrees to every question.
// Views without windows override what they keep or print.
class TUnattendedDownloadView : public IDownloadView {
public:
    void SetLamp(TLedBtnColor) override {}
    void SetAction(const QString&) override {}
    void SetVersions(const QString&, const QString&) override {}
    void SetProgress(int, int) override {}
    void SetRestTime(const QString&, bool) override {}
    void SetStatus(const QString&) override {}
    bool Confirm(const QString&) override { return true; }
    void ShowError(const QString&) override {}
    void ShowInformation(const QString&) override {}
    void Trace(const QString&) override {}
    void Close() override {}
};

// Sends a download file to the agent over the agent link: it checks the
// file, asks the operator, announces the download (FC), sends the start
// command with the address range, one data block per agent acknowledgement,
// then the finish command and, once that is acknowledged, the restart (DE).
// Every message is retried after 1000 ms of silence, ten tries in all; a
// busy agent (7E 02) gets the last message again. The link's poll timer
// rests while a download runs and the link's 7E answers come here from Start
// on; the poll timer runs again when the download ends.
//
// Acknowledgements name no message. So that none is ever taken for the wrong
// one, the next message goes out only once no copy of an earlier one can
// still be answered: at once when every copy has its answer, otherwise when
// the newest copy is AnswerHorizon old. Answers in that wait are counted,
// never taken for the next message. A network that doubles datagrams itself
// can still bring an answer nobody can place; over UDP each message also
// waits, from its newest copy, for the longest recent round trip, so that a
// doubled answer comes while it can be counted (on a steady network that is
// no wait at all).
class TDownloadSequence : public QObject {
    Q_OBJECT
public:
    enum TStep { stIdle, stBegin, stAnnounce, stStart, stData, stFinish, stRestart, stAbort };

    static constexpr int Tries = 10;
    static constexpr int AnswerTimeout = 1000;
    // How long after a copy went to the link its answer may still come: a
    // message and its answer each take up to two time-outs on a slow network,
    // plus the serial framer's transmit delay and a frame's line time.
    static constexpr int AnswerHorizon = 2 * 2 * AnswerTimeout + 500;
    // What a busy event loop alone adds to a round trip over UDP; the wait for
    // doubled answers leaves it out, so that one slow moment of our own does
    // not slow the next blocks.
    static constexpr int LoopJitter = 2;
    static constexpr int FirstBlockDelay = 200;
    static constexpr int FlashInterval = 300;
    static constexpr int RestartDelay = 800; // from the finish command's acknowledgement to the restart
    static constexpr int FinishedDelay = 400; // from the restart to the closing report

    TDownloadSequence(TDModule& link, IDownloadView& view, QObject* parent = nullptr);

    // Shows the dialog's first state and checks the file 1 ms later, so that
    // the dialog is painted first.
    void Start(const QString& fileName);
    // An agent message beginning with 7E.
    void HandleRxFrame(const QByteArray& message);
    // The lamp button: queues DA for the agent and ends the download.
    void Abort();

    bool Running() const { return FRunning; }
    TStep Step() const { return FStep; }
    TDownloadMode Mode() const { return FFile.Mode; }
    // The record sent next; the ones before it were sent and acknowledged.
    int CurrentRecord() const { return FCurrentRecord; }

private:
    void CheckFile();
    void RunNext(int delayMs);
    void SendNext();
    // Sends a message the agent answers; true when the link took it.
    bool SendAnswered(const QByteArray& message);
    void SendBlock();
    void Restart();
    // True when the link took the message.
    bool Send(const QByteArray& message);
    void Answered(quint8 code);
    void DoubledAnswer();
    bool Acknowledges(quint8 code) const;
    void Confirmed();
    void GoOnWhenSettled();
    void Busy();
    void AnswerTimedOut();
    void Flash();
    void SetLamp(TLedBtnColor color);
    // Endings: each stops the timers and gives the poll timer back first.
    void Refused(const QString& text);
    void Fail(const QString& error);
    void AbortWith(const QString& error);
    void Stop();
    QString QuotedFileName() const;

    TDModule& FLink;
    IDownloadView& FView;
    TTimer* FTimerDLStart;
    TTimer* FTimerDLSendNext;
    TTimer* FTimeout;
    TTimer* FTimerFlash;
    TTimer* FTimerFinish;
    TDownloadFile FFile;
    QString FFileName;
    TStep FStep = stIdle;
    int FRetries = Tries;
    int FCurrentRecord = 0;
    int FPosition = 0; // of the progress bar: the record sent last
    TDownloadCopies FCopies; // of the message in flight
    QDateTime FGoOnAt; // the earliest moment for the next message once this one is acknowledged
    TRecentRoundTrips FRoundTrips;
    bool FDoubledAnswers = false; // more answers came than copies went out
    QDateTime FDataStart;
    TLedBtnColor FLamp = LedGray;
    bool FRunning = false;
};
