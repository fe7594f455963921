#include "ProgressView.h"

#include "Translation.h"

TProgressView::TProgressView(FILE* stream, bool terminal) : FStream(stream), FTerminal(terminal)
{
}

void TProgressView::SetVersions(const QString& software, const QString& hardware)
{
    Software = software;
    Hardware = hardware;
}

void TProgressView::SetProgress(int position, int maximum)
{
    // Records 0 to 2 hold no image: the bar counts from the first image record.
    const int first = TDownloadFile::FirstImageRecord - 1;
    const int percent = maximum > first ? qBound(0, 100 * (position - first) / (maximum - first), 100) : 0;
    if (percent == FPercent)
        return;
    FPercent = percent;
    Draw();
}

void TProgressView::SetRestTime(const QString& text, bool visible)
{
    const QString shown = visible ? text : QString();
    if (shown == FRestTime)
        return;
    FRestTime = shown;
    if (FTerminal)
        Draw();
}

void TProgressView::Draw()
{
    if (FPercent < 0)
        return;
    if (!FTerminal) {
        for (; FLinesShown < FPercent / 10; ++FLinesShown)
            std::fprintf(FStream, "%s\n", qPrintable(Tr("download: %1 %").arg((FLinesShown + 1) * 10)));
        std::fflush(FStream);
        return;
    }
    constexpr int width = 40;
    const int filled = width * FPercent / 100;
    const QString bar = QString(filled, QLatin1Char('#')) + QString(width - filled, QLatin1Char('.'));
    const QString rest = FRestTime.isEmpty() ? QString() : Tr("%1 left").arg(FRestTime);
    std::fprintf(FStream, "\r[%s] %3d %% %-12s", qPrintable(bar), FPercent, qPrintable(rest));
    std::fflush(FStream);
    FBarShown = true;
}

void TProgressView::Close()
{
    if (FBarShown)
        std::fputc('\n', FStream);
    FBarShown = false;
    if (OnClose)
        OnClose();
}
