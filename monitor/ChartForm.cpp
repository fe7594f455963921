#include "ChartForm.h"

#include "ChartFrame.h"
#include "DataFileList.h"
#include "DataFileReader.h"
#include "Translation.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QVBoxLayout>

namespace {

constexpr int MinimumWidth = 480;
// Of the main window's area: the chart fills most of it and the windows
// behind it can still be reached.
constexpr double OpeningShare = 0.9;
// A load that takes longer shows its progress.
constexpr int ProgressDelay = 500; // ms

// Reads the files under a progress bar that lets the operator cancel.
TChartFilesData ReadWithProgress(QWidget* parent, const QStringList& fileNames)
{
    QProgressDialog progress(Tr("Reading the data files..."), Tr("Cancel"), 0, int(fileNames.size()), parent);
    progress.setWindowTitle(Tr("Performance History"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelay);
    return ReadChartFiles(fileNames, [&progress](qsizetype done) {
        progress.setValue(int(done));
        return !progress.wasCanceled();
    });
}

} // namespace

TChartForm::TChartForm(QWidget* parent) : QWidget(parent), chartFrame(new TChartFrame(this))
{
    setObjectName(QStringLiteral("ChartForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Tr("Performance History"));
    setMinimumWidth(MinimumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chartFrame);
    chartFrame->SetTitle(TChartFrame::HistoryTitle());
}

TChartForm* ShowPerformanceHistory(QMdiArea& area, const QStringList& paths)
{
    const TChartFilesData read = ReadWithProgress(&area, DataFilesIn(paths));
    if (read.Cancelled)
        return nullptr;
    auto* form = new TChartForm;
    area.addSubWindow(form)->resize(area.viewport()->size() * OpeningShare);
    form->ChartFrame()->ShowFiles(read.Lines);
    form->show();
    if (!read.Failures.isEmpty())
        throw Exception(read.Failures.join(QStringLiteral("\n\n")));
    return form;
}
