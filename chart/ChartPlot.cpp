/*
 * Renders data files into a picture file without showing a window, by filling an off-screen chart
 * frame and saving its chart.
 */
#include "ChartPlot.h"

#include "ChartCustomPlot.h"
#include "ChartFrame.h"
#include "ChartPicture.h"
#include "Translation.h"

bool PlotDataFiles(const QStringList& fileNames, const TPlotOptions& options, QStringList* failures,
                   QString* error)
{
    TChartFilesData read = ReadChartFiles(fileNames);
    failures->append(read.Failures);
    // This fails only when every given file failed. An empty file list still draws an empty chart.
    if (read.Lines.isEmpty() && !read.Failures.isEmpty()) {
        *error = Tr("None of the data files could be read; no picture was drawn.");
        return false;
    }
    TChartFrame frame;
    frame.SetTitle(options.Title.isEmpty() ? TChartFrame::HistoryTitle() : options.Title);
    // Laid out at the picture's size, so the time labels are chosen for it.
    frame.resize(options.Size);
    frame.ShowFiles(read.Lines);
    read.Lines.clear();
    // A range with neither end set leaves the time range that ShowFiles chose.
    if (options.Range.From || options.Range.To)
        frame.ShowTime(options.Range);
    // Replotted before saving, so the picture holds the layout at the picture's size.
    frame.Chart()->replot();
    return ChartPicture::Save(*frame.Chart(), options.Output, options.Size, error);
}
