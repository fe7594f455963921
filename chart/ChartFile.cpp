/*
 * Turns parsed data files into chart points: each record becomes a time, a power value and an
 * alarm colour. The file version decides whether powers are translated into the logged unit's
 * model units. A single read rewraps errors so they name the file. A batch read converts each file
 * and then drops its records.
 */
#include "ChartFile.h"

#include "ChartColours.h"
#include "DataFileSet.h"

namespace {

TChartFileData PointsOf(const TDataFile& file, const TPowerUnits* units)
{
    TChartFileData data;
    data.Points.reserve(file.Records.size());
    for (const TDataRecord& record : file.Records)
        data.Points.append({TimeStampToDateTime(record.Stamp),
                            units ? units->Translate(record.Power) : double(record.Power),
                            ChartColours::OfLevel(record.AlarmLevel)});
    // Only translated files carry a scale; version 1 data leaves Scale empty, so the chart keeps
    // its axis.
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
        // The units come from the device and link head classes written in the file's header.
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
        throw EDataFileError(TDataFileFailure{fileName, e.Message()}.Message());
    }
}

TChartFilesData ReadChartFiles(const QStringList& fileNames, const std::function<bool(qsizetype done)>& carryOn)
{
    TDataFileSet files = ReadDataFiles(fileNames, carryOn);
    TChartFilesData read;
    read.Cancelled = files.Cancelled;
    for (const TDataFileFailure& failure : std::as_const(files.Failures))
        read.Failures.append(failure.Message());
    for (TNamedDataFile& file : files.Files) {
        read.Lines.append({file.FileName, ChartDataOf(file.Data)});
        file.Data = {}; // a year of readings is held as records or as points, not both
    }
    return read;
}
