#include "ChartForm.h"

#include "ChartFrame.h"
#include "DataFileReader.h"
#include "Translation.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace {

constexpr int MinimumWidth = 480;
// Of the main window's area: the chart fills most of it and the windows
// behind it can still be reached.
constexpr double OpeningShare = 0.9;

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
    chartFrame->SetTitle(Tr("Input Power Level and Alarms"));
}

TChartForm* ShowPerformanceHistory(QMdiArea& area, const QStringList& fileNames)
{
    auto* form = new TChartForm;
    area.addSubWindow(form)->resize(area.viewport()->size() * OpeningShare);
    QStringList failures;
    for (const QString& fileName : fileNames) {
        try {
            form->ChartFrame()->LoadFile(fileName);
        } catch (const EDataFileError& e) {
            failures.append(e.Message());
        }
    }
    form->show();
    if (!failures.isEmpty())
        throw Exception(failures.join(QStringLiteral("\n\n")));
    return form;
}
