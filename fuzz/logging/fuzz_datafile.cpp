/*
 * Reads arbitrary bytes as a data file from a memory buffer, with EDataFileError as a normal
 * rejection. It checks that an accepted file accounts for its bytes and holds only valid records,
 * then writes it as CSV and builds its report.
 */
#include "DataFileReader.h"
#include "DataFileReport.h"

#include <QBuffer>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    TDataFile file;
    try {
        file = ReadDataFile(&input);
    } catch (const EDataFileError&) {
        return 0;
    }
    // Every byte of a readable file is header, record or left unread.
    const qint64 records = 17 * (file.Records.size() + file.SkippedRecords);
    if ((file.Version == 1 || file.Version == 2) && !file.HeaderText.isEmpty()
        && 4 + file.HeaderText.size() + records + file.UnreadBytes != bytes.size())
        __builtin_trap();
    for (const TDataRecord& record : file.Records)
        if (record.AlarmLevel < 0 || record.AlarmLevel > 3 || !IsValidTimeStamp(record.Stamp))
            __builtin_trap();

    QByteArray csv;
    QBuffer output(&csv);
    output.open(QIODevice::WriteOnly);
    TCsvWriter writer(&output);
    writer.WriteRecords(QStringLiteral("fuzz.dat"), file);
    DataFileReport::Info(file);
    return 0;
}
