#pragma once

#include <QWidget>

class QMdiArea;
class TChartFrame;

// "Performance History": a window with one chart of data files, a line per
// file. Closing it frees it.
class TChartForm : public QWidget {
    Q_OBJECT
public:
    explicit TChartForm(QWidget* parent = nullptr);

    TChartFrame* ChartFrame() const { return chartFrame; }

private:
    TChartFrame* chartFrame;
};

// Visualize: shows one performance history window over most of the area
// with a line per data file, a folder standing for the data files in it. A
// long load shows its progress; cancelled, it shows no window and gives
// none. A file that cannot be read keeps no one from seeing the others: once
// the window shows, one Exception names every file that failed and why.
TChartForm* ShowPerformanceHistory(QMdiArea& area, const QStringList& paths);
