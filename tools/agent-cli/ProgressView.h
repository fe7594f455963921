#pragma once

#include "DownloadSequence.h"

#include <cstdio>
#include <functional>

// The download shown on standard error: a bar with the percentage and the
// remaining time on a terminal, otherwise one line per tenth of the way.
// Nothing is asked; errors and the closing report are kept for the caller.
class TProgressView : public TUnattendedDownloadView {
public:
    TProgressView(FILE* stream, bool terminal);

    QString Software;
    QString Hardware;
    QString Error;
    QString Information;
    bool FileChecked = false; // the file passed its check: what follows is the agent's
    std::function<void()> OnClose;

    void SetVersions(const QString& software, const QString& hardware) override;
    void SetProgress(int position, int maximum) override;
    void SetRestTime(const QString& text, bool visible) override;
    bool Confirm(const QString&) override
    {
        FileChecked = true;
        return true;
    }
    void ShowError(const QString& text) override { Error = text; }
    void ShowInformation(const QString& text) override { Information = text; }
    void Close() override;

private:
    void Draw();

    FILE* FStream;
    bool FTerminal;
    int FPercent = -1;
    int FLinesShown = 0; // tenths told so far
    QString FRestTime;
    bool FBarShown = false;
};
