#include "ChartFile.h"

#include "ChartColours.h"
#include "DataFileReader.h"
#include "Translation.h"

#include <algorithm>

namespace {

TChartFileData PointsOf(const TDataFile& file, const TPowerUnits* units)
{
    TChartFileData data;
    data.Points.reserve(file.Records.size());
    for (const TDataRecord& record : file.Records)
        data.Points.append({TimeStampToDateTime(record.Stamp),
                            units ? units->Translate(record.Power) : double(record.Power),
                            ChartColours::OfLevel(record.AlarmLevel)});
    if (units)
        data.Scale = units->Scale();
    return data;
}

} // namespace

TChartFileData ChartDataOf(const TDataFile& file)
{
    if (file.Version == 1)
        return PointsOf(file, nullptr);
    if (file.Version == 2) {
        const TPowerUnits units = TPowerUnits::OfLoggedUnit(file.DeviceClass, file.LinkHeadClass);
        return PointsOf(file, &units);
    }
    return {};
}

TChartFileData ReadChartFile(const QString& fileName)
{
    try {
        return ChartDataOf(ReadDataFileAt(fileName));
    } catch (const EDataFileError& e) {
        throw EDataFileError(Tr("The data file %1 could not be read:\n%2").arg(fileName, e.Message()));
    }
}

TChartFilesData ReadChartFiles(const QStringList& fileNames, const std::function<bool(qsizetype done)>& carryOn)
{
    TChartFilesData read;
    for (qsizetype done = 0; done <= fileNames.size(); ++done) {
        if (carryOn && !carryOn(done)) {
            read.Cancelled = true;
            break;
        }
        if (done == fileNames.size())
            break;
        try {
            read.Lines.append({fileNames[done], ReadChartFile(fileNames[done])});
        } catch (const EDataFileError& e) {
            read.Failures.append(e.Message());
        }
    }
    std::stable_sort(read.Lines.begin(), read.Lines.end(), [](const TChartFileLine& a, const TChartFileLine& b) {
        const QList<TChartPoint>& p = a.Data.Points;
        const QList<TChartPoint>& q = b.Data.Points;
        return !p.isEmpty() && (q.isEmpty() || p.first().X < q.first().X);
    });
    return read;
}
