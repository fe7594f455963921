/*
 * Builds the performance history window and the function that opens it. ShowPerformanceHistory
 * expands the paths to data files and reads them under a cancellable progress dialog. Only then
 * does it create the form, size it in the MDI area and hand the read lines to the chart frame.
 * Read failures are thrown after the window shows. Menu actions ask for a file or printer and pass
 * it to ExportData, SavePicture or Print, which throw Exception on failure.
 */
#include "ChartForm.h"

#include "ChartCustomPlot.h"
#include "ChartFrame.h"
#include "ChartPicture.h"
#include "DataFileList.h"
#include "DataFileReport.h"
#include "Translation.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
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
    // A load that finishes sooner than this shows no dialog at all.
    progress.setMinimumDuration(ProgressDelay);
    // Reports how many files are done, and returns false once the operator has pressed Cancel.
    return ReadChartFiles(fileNames, [&progress](qsizetype done) {
        progress.setValue(int(done));
        return !progress.wasCanceled();
    });
}

// The name the operator chose, with the extension of the chosen filter when
// it names no format of its own ("*.png" in "PNG picture (*.png)").
QString WithExtension(const QString& fileName, const QString& filter)
{
    if (ChartPicture::FormatOf(fileName) != ChartPicture::pfUnknown)
        return fileName;
    const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
    // Takes the text from the last "*." up to the closing parenthesis: "chart" with "PNG picture
    // (*.png)" becomes "chart.png".
    return fileName + filter.mid(star + 1).chopped(1);
}

// A file read when the window opened may be gone or spoilt since: the
// export holds the rest, and the operator learns which ones it lacks.
void ThrowIfLeftOut(const QString& exported, const QList<TDataFileFailure>& failures)
{
    if (failures.isEmpty())
        return;
    QStringList messages{Tr("%1 was written without the readings of these files:").arg(exported)};
    for (const TDataFileFailure& failure : failures)
        messages.append(failure.Message());
    throw Exception(messages.join(QStringLiteral("\n\n")));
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
    CreateMenus();
}

void TChartForm::CreateMenus()
{
    auto* bar = new QMenuBar(this);
    // Set as the layout's menu bar, so it sits above the chart frame instead of being laid out as
    // one more widget.
    layout()->setMenuBar(bar);
    QMenu* file = bar->addMenu(Tr("&File"));
    // Names each action and connects it with the form as context object, so each connection ends
    // when the form is deleted.
    const auto add = [this](QMenu* menu, const char* name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
    };
    add(file, "ExportDataAction", Tr("&Export data..."), [this] { AskExportData(); });
    add(file, "SavePictureAction", Tr("&Save picture..."), [this] { AskSavePicture(); });
    add(file, "PrintAction", Tr("&Print..."), [this] { AskPrint(); });
    QMenu* range = bar->addMenu(Tr("&Range"));
    add(range, "LastDayAction", Tr("Last &day"), [this] { chartFrame->ShowLastDays(1); });
    add(range, "LastWeekAction", Tr("Last &week"), [this] { chartFrame->ShowLastDays(7); });
    add(range, "LastMonthAction", Tr("Last &month"), [this] { chartFrame->ShowLastDays(30); });
    add(range, "EverythingAction", Tr("&Everything"), [this] { chartFrame->UndoZoom(); });
}

void TChartForm::ExportData(const QString& fileName) const
{
    QSaveFile file(fileName);
    QList<TDataFileFailure> failures;
    // QSaveFile writes to a temporary file, and fileName only receives the data when commit
    // succeeds.
    if (file.open(QIODevice::WriteOnly)) {
        failures = TCsvWriter(&file).WriteFiles(FFiles, chartFrame->ShownTime());
        if (file.commit()) {
            // Reached only after a successful commit: the export exists, and the files it lacks
            // are then reported as an exception.
            ThrowIfLeftOut(fileName, failures);
            return;
        }
    }
    // A failed open and a failed commit both end here, with the save file's error text.
    throw Exception(Tr("The data could not be exported to %1:\n%2").arg(fileName, file.errorString()));
}

void TChartForm::SavePicture(const QString& fileName) const
{
    QString error;
    if (!ChartPicture::Save(*chartFrame->Chart(), fileName, chartFrame->Chart()->size(), &error))
        throw Exception(Tr("The picture could not be saved as %1:\n%2").arg(fileName, error));
}

void TChartForm::Print(QPrinter& printer) const
{
    ChartPicture::Print(*chartFrame->Chart(), printer);
}

void TChartForm::AskExportData()
{
    const QString fileName =
        QFileDialog::getSaveFileName(this, Tr("Export data"), QString(), Tr("CSV file (*.csv);;All files (*)"));
    if (fileName.isEmpty())
        return;
    // A name without extension gets .csv: "week" becomes "week.csv", while "week.txt" is kept.
    ExportData(QFileInfo(fileName).suffix().isEmpty() ? fileName + QLatin1String(".csv") : fileName);
}

void TChartForm::AskSavePicture()
{
    QString filter;
    const QString fileName = QFileDialog::getSaveFileName(
        this, Tr("Save picture"), QString(),
        Tr("PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)"), &filter);
    if (!fileName.isEmpty())
        SavePicture(WithExtension(fileName, filter));
}

void TChartForm::AskPrint()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        Print(printer);
}

TChartForm* ShowPerformanceHistory(QMdiArea& area, const QStringList& paths)
{
    const QStringList fileNames = DataFilesIn(paths);
    const TChartFilesData read = ReadWithProgress(&area, fileNames);
    if (read.Cancelled)
        return nullptr;
    auto* form = new TChartForm;
    form->SetFiles(fileNames);
    // The sub-window returned by addSubWindow is resized, not the form, since the MDI frame wraps
    // the form.
    area.addSubWindow(form)->resize(area.viewport()->size() * OpeningShare);
    form->ChartFrame()->ShowFiles(read.Lines);
    form->show();
    // Thrown only after show, so the files that did load are already on screen when the message
    // appears.
    if (!read.Failures.isEmpty())
        throw Exception(read.Failures.join(QStringLiteral("\n\n")));
    return form;
}
