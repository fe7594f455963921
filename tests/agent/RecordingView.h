/*
 * Implements IDownloadView by recording each call instead of showing anything. Lamp colours,
 * actions, statuses, questions, errors, information texts and traces pile up in lists in call
 * order, while versions, progress and rest time keep only the latest values. Confirm records the
 * question and returns Answer, so a test sets Answer beforehand to choose the user's reply. Close
 * counts its calls and stamps the virtual clock's time.
 */
#pragma once

#include "DownloadSequence.h"
#include "VirtualClock.h"

#include <QStringList>

// What the download dialog would show, as the sequence told it.
class TRecordingView : public IDownloadView {
public:
    explicit TRecordingView(const TVirtualClock& clock) : FClock(clock) {}

    void SetLamp(TLedBtnColor color) override { Lamps << color; }
    void SetAction(const QString& text) override { Actions << text; }
    void SetVersions(const QString& software, const QString& hardware) override
    {
        Software = software;
        Hardware = hardware;
    }
    void SetProgress(int position, int maximum) override
    {
        Position = position;
        Maximum = maximum;
    }
    void SetRestTime(const QString& text, bool visible) override
    {
        RestTime = text;
        RestTimeVisible = visible;
    }
    void SetStatus(const QString& text) override { Statuses << text; }
    bool Confirm(const QString& question) override
    {
        Questions << question;
        return Answer;
    }
    void ShowError(const QString& text) override { Errors << text; }
    void ShowInformation(const QString& text) override { Informations << text; }
    void Trace(const QString& hexText) override { Traces << hexText; }
    void Close() override
    {
        ++Closed;
        ClosedAt = FClock.Now();
    }

    QList<TLedBtnColor> Lamps;
    QStringList Actions;
    QString Software;
    QString Hardware;
    // Position and Maximum stay at -1 until SetProgress is first called.
    int Position = -1;
    int Maximum = -1;
    QString RestTime;
    bool RestTimeVisible = false;
    QStringList Statuses;
    QStringList Questions;
    bool Answer = true;
    QStringList Errors;
    QStringList Informations;
    QStringList Traces;
    int Closed = 0;
    QDateTime ClosedAt;

private:
    // Held by reference, so the clock must outlive the view.
    const TVirtualClock& FClock;
};
