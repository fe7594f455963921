#pragma once

#include "Dialogs.h"
#include "DownloadSequence.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QStatusBar;
class TDModule;
class TFormDebug;
class TLedBtn;

// The download dialog: shows what the download sequence reports (action,
// versions, lamp, progress, remaining time) and aborts it when the lamp is
// clicked, Esc is pressed or the window is closed. It closes when the
// download ends, however it ends.
class TFormDL : public QDialog, private IDownloadView {
    Q_OBJECT
public:
    TFormDL(TDModule& link, TFormDebug& debug, QWidget* parent = nullptr);

    // Its boxes belong to it, so that they open above it although it stays
    // on top.
    TDialogs Dialogs;

    // Shows the dialog, modal but without blocking the caller, and starts the
    // download of the file; with debug the traffic shows in the debug window.
    void Begin(const QString& fileName, bool debug);
    TDownloadSequence& Sequence() { return *FSequence; }
    TLedBtn* LBAbort() const { return FLamp; }

    // Esc and the window's close button: as the lamp.
    void reject() override;

private:
    void SetLamp(TLedBtnColor color) override;
    void SetAction(const QString& text) override;
    void SetVersions(const QString& software, const QString& hardware) override;
    void SetProgress(int position, int maximum) override;
    void SetRestTime(const QString& text, bool visible) override;
    void SetStatus(const QString& text) override;
    bool Confirm(const QString& question) override;
    void ShowError(const QString& text) override;
    void ShowInformation(const QString& text) override;
    void Trace(const QString& hexText) override;
    void Close() override;

    TFormDebug& FDebug;
    QLabel* FAction;
    QLabel* FSoftware;
    QLabel* FHardware;
    TLedBtn* FLamp;
    QLabel* FRestTime;
    QProgressBar* FProgress;
    QStatusBar* FStatus;
    TDownloadSequence* FSequence;
};
