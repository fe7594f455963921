#pragma once

#include <QStringList>
#include <QWidget>

class QMdiArea;
class QPrinter;
class TChartFrame;

// "Performance History": a window with one chart of data files, a line per
// file. Its File menu hands the time shown on to reports, as numbers or as
// a picture; its Range menu jumps to the last day, week or month or shows
// everything. Closing it frees it.
class TChartForm : public QWidget {
    Q_OBJECT
public:
    explicit TChartForm(QWidget* parent = nullptr);

    TChartFrame* ChartFrame() const { return chartFrame; }

    // The data files behind the lines, in the order the operator named them.
    void SetFiles(const QStringList& fileNames) { FFiles = fileNames; }
    // The readings of the time shown as CSV, in the columns zentrel-datfile
    // writes. Exception when the file cannot be written, or, once it is
    // written, naming the data files that could not be read.
    void ExportData(const QString& fileName) const;
    // The chart as shown, as PNG, SVG or PDF by the name's extension.
    // Exception when it cannot be saved.
    void SavePicture(const QString& fileName) const;
    void Print(QPrinter& printer) const;

private:
    void CreateMenus();
    void AskExportData();
    void AskSavePicture();
    void AskPrint();

    TChartFrame* chartFrame;
    QStringList FFiles;
};

// Visualize: shows one performance history window over most of the area
// with a line per data file, a folder standing for the data files in it. A
// long load shows its progress; cancelled, it shows no window and gives
// none. A file that cannot be read keeps no one from seeing the others: once
// the window shows, one Exception names every file that failed and why.
TChartForm* ShowPerformanceHistory(QMdiArea& area, const QStringList& paths);
