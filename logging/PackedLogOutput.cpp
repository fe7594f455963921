/*
 * Writes log entries as a binary data file. A header built from the column description goes in
 * once, when an empty file opens. After that, each entry becomes one record appended with a single
 * write. Initialize has to come before opening, because SetOpen writes the header only when
 * metadata is set and the write position is zero.
 */
#include "PackedLogOutput.h"

#include "DataDirectory.h"
#include "DataFileFormat.h"
#include "LogErrors.h"
#include "Translation.h"

#include <QFileInfo>
#include <QtEndian>

namespace {

void AppendBigEndian(QByteArray& bytes, quint32 value)
{
    char buffer[4];
    // Stores value most significant byte first, so 0x01000010 appends the bytes 01 00 00 10.
    qToBigEndian(value, buffer);
    bytes.append(buffer, sizeof buffer);
}

} // namespace

QByteArray DataFileHeader(const IDataEntry& metaData)
{
    using namespace DataFileFormat;
    const QByteArray text = (QLatin1String(HeaderTextPrefix()) + metaData.AsText()).toLatin1();
    Assert(quint32(text.size()) <= MaxHeaderTextLength, "Log header text too long", "logging/PackedLogOutput");
    QByteArray header;
    // The top byte gives the column layout (1 or 2) and the low bits hold the text length; with 16
    // text bytes and Version1Columns the word is 0x01000010.
    if (metaData.GetCount() == Version1Columns)
        AppendBigEndian(header, 0x01000000u | quint32(text.size()));
    else if (metaData.GetCount() == Version2Columns)
        AppendBigEndian(header, 0x02000000u | quint32(text.size()));
    return header + text;
}

QByteArray DataFileRecord(const TLogEntry& entry)
{
    const TTimeStamp stamp = DateTimeToTimeStamp(entry.Timestamp);
    QByteArray record;
    AppendBigEndian(record, quint32(stamp.Date));
    AppendBigEndian(record, quint32(stamp.Time));
    // The child count gets a single byte, so only its low eight bits are kept.
    record.append(static_cast<char>(entry.GetCount() & 0xFF));
    for (int i = 0; i < entry.GetCount(); ++i) {
        const auto value = std::dynamic_pointer_cast<IIntegerDataEntry>(entry.GetChild(i));
        Assert(value != nullptr, "Log entry value is not an integer entry", "logging/PackedLogOutput");
        AppendBigEndian(record, quint32(value->AsInteger()));
    }
    return record;
}

QString TPackedLogOutput::GetDefaultFileName() const
{
    return DataDirectory::ProgramDataLocation() + QLatin1String("/Quality/dummy.log");
}

void TPackedLogOutput::SetOpen(bool open)
{
    // Decided before the base call, because afterwards IsOpen is already true and a fresh open
    // could no longer be told from a repeated one.
    const bool opening = open && !IsOpen();
    TAbstractFileLogOutput::SetOpen(open);
    if (!opening || !FMetaData || WritePosition() != 0)
        return;
    try {
        WriteHeader();
    } catch (const ELogWriteError&) {
        try {
            TAbstractFileLogOutput::SetOpen(false);
        } catch (const ELogError&) {
            // The write error says more than a failing close.
        }
        throw;
    }
}

void TPackedLogOutput::Initialize(TDataEntryRef metaData)
{
    if (IsOpen())
        throw ELogInvalidOperation(Tr("An log output may not be initialized while open."));
    FMetaData = std::move(metaData);
}

void TPackedLogOutput::WriteEntry(const TLogEntry* entry)
{
    if (IsOpen() && entry)
        WriteString(DataFileRecord(*entry));
}

QString TPackedLogOutput::KindText() const
{
    return Tr("Packed File");
}

QString TPackedLogOutput::DescribedName() const
{
    return QFileInfo(FileName()).fileName();
}

void TPackedLogOutput::WriteHeader()
{
    // One write, so the header is there whole or not at all.
    WriteString(DataFileHeader(*FMetaData));
}
