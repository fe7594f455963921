/*
 * Reports on data files as a text summary or as CSV rows. Info summarises one file's header,
 * classes, record count and time span. TCsvWriter gets files in first-reading order from
 * ReadDataFiles, writes the title row and then one row per record inside a TTimeRange. ScaleOf
 * builds a translator from a version 2 file's classes and owns it for the rows of that one file.
 * ParseTime and IsoTime convert between command-line text and stamps in local time.
 */
#include "DataFileReport.h"

#include "LinkheadClassStatus.h"
#include "PowerTrans.h"
#include "Translation.h"

#include <QDateTime>
#include <QIODevice>

#include <algorithm>
#include <memory>

namespace {

bool RecordEarlier(const TDataRecord& a, const TDataRecord& b)
{
    return StampedBefore(a.Stamp, b.Stamp);
}

QString Line(const char* label, const QString& value)
{
    return Tr(label) + QLatin1String(": ") + value + QLatin1Char('\n');
}

QString Line(const char* label, qint64 value)
{
    return Line(label, QString::number(value));
}

QString CsvField(QString text)
{
    // Only text holding a comma, quote or line break is quoted, with inner quotes doubled: a"b,c
    // becomes "a""b,c".
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

struct TReadingScale {
    std::unique_ptr<TPowerTranslator> translator;
    QString unit;
};

// The scale of the model a version 2 file names; none for version 1 files
// and for models without a translator.
TReadingScale ScaleOf(const TDataFile& file)
{
    if (file.Version != 2)
        return {};
    TDeviceClassStatus deviceClass;
    deviceClass.SetValue(file.DeviceClass);
    // The link head class is built on the device class status, so the device class has to be set
    // before it.
    TLinkheadClassStatus headClass(deviceClass);
    headClass.SetValue(file.LinkHeadClass);
    // dBm is preferred; bars are tried only when no dBm translator exists. The unique_ptr owns
    // whichever translator is returned.
    if (TPowerTranslator* dbm = TPowerTranslatorFactory::CreateTranslator(headClass, nullptr, tkDbm))
        return {std::unique_ptr<TPowerTranslator>(dbm), QStringLiteral("dBm")};
    if (TPowerTranslator* bars = TPowerTranslatorFactory::CreateTranslator(headClass, nullptr, tkBars))
        return {std::unique_ptr<TPowerTranslator>(bars), QStringLiteral("bars")};
    return {};
}

} // namespace

QString DataFileReport::IsoTime(const TTimeStamp& stamp)
{
    return FromTimeStamp(stamp).toString(Qt::ISODateWithMs);
}

std::optional<TTimeStamp> DataFileReport::ParseTime(const QString& text, TDateAlone dateAlone)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // A date alone is tried first. Example: "2026-12-13" with LastMoment becomes 2026-12-13
    // 23:59:59.999, and any other text is parsed as an ISO date and time.
    const QTime time = dateAlone == TDateAlone::FirstMoment ? QTime(0, 0) : QTime(23, 59, 59, 999);
    const QDateTime moment = date.isValid() ? QDateTime(date, time) : QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return ToTimeStamp(moment);
}

bool TTimeRange::Contains(const TTimeStamp& stamp) const
{
    // Both ends are inclusive: a stamp equal to From or To is contained, and a missing end
    // excludes nothing on its side.
    return !(From && StampedBefore(stamp, *From)) && !(To && StampedBefore(*To, stamp));
}

QString DataFileReport::Info(const TDataFile& file)
{
    QString text = Line(TrNoop("Version"), file.Version) + Line(TrNoop("Header"), file.HeaderText);
    if (file.Version == 2)
        text += Line(TrNoop("Device class"), file.DeviceClass) + Line(TrNoop("Link head class"), file.LinkHeadClass);
    text += Line(TrNoop("Records"), file.Records.size());
    if (!file.Records.isEmpty()) {
        // Records need not be in order, so the span is searched for. Where stamps tie, first is
        // the earliest record in the list and last is the latest one.
        const auto [first, last] = std::minmax_element(file.Records.cbegin(), file.Records.cend(), RecordEarlier);
        text += Line(TrNoop("From"), IsoTime(first->Stamp)) + Line(TrNoop("To"), IsoTime(last->Stamp));
    }
    if (file.SkippedRecords > 0)
        text += Line(TrNoop("Records skipped for a time outside the calendar or an alarm level outside 0..3"), file.SkippedRecords);
    if (file.UnreadBytes > 0)
        text += Line(TrNoop("Bytes left unread at the end"), file.UnreadBytes);
    return text;
}

void TCsvWriter::WriteTitles()
{
    WriteRow(Titles());
}

void TCsvWriter::WriteRecords(const QString& fileName, const TDataFile& file, const TTimeRange& range)
{
    const TReadingScale scale = ScaleOf(file);
    for (const TDataRecord& record : file.Records)
        if (range.Contains(record.Stamp))
            WriteRow(Fields(fileName, record, scale.translator.get(), scale.unit));
}

QList<TDataFileFailure> TCsvWriter::WriteFiles(const QStringList& fileNames, const TTimeRange& range)
{
    // Files that fail are neither written nor stop the export; their failures go back to the
    // caller.
    const TDataFileSet read = ReadDataFiles(fileNames);
    WriteTitles();
    for (const TNamedDataFile& file : read.Files)
        WriteRecords(file.FileName, file.Data, range);
    return read.Failures;
}

QStringList TCsvWriter::Titles()
{
    return {QStringLiteral("file"),  QStringLiteral("time"), QStringLiteral("power"),
            QStringLiteral("value"), QStringLiteral("unit"), QStringLiteral("alarm_level")};
}

QStringList TCsvWriter::Fields(const QString& fileName, const TDataRecord& record, const TPowerTranslator* translator,
                               const QString& unit)
{
    // Without a translator both the value and the unit field stay empty, so every row keeps six
    // columns.
    const QString value = translator ? QString::number(translator->Translate(record.Power)) : QString();
    return {CsvField(fileName), DataFileReport::IsoTime(record.Stamp), QString::number(record.Power),
            value,      translator ? unit : QString(),         QString::number(record.AlarmLevel)};
}

void TCsvWriter::WriteRow(const QStringList& fields)
{
    // Only the file name can need quoting, because the other fields are numbers or ISO times; each
    // row goes out as UTF-8.
    FOut->write((fields.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8());
}
