#pragma once

#include "FileLogOutput.h"

// Writes readings into a data file: the header once at the start of an
// empty file, then one record per entry (see DataFileFormat).
class TPackedLogOutput : public TAbstractFileLogOutput {
public:
    using TAbstractFileLogOutput::TAbstractFileLogOutput;

    QString GetDefaultFileName() const override;
    // Writes the header into a new or empty file. When that fails the output
    // closes again, so no record can land where the header belongs.
    void SetOpen(bool open) override;
    // ELogInvalidOperation while open.
    void Initialize(TDataEntryRef metaData) override;
    // One record with a single write; every child must be an integer entry.
    void WriteEntry(const TLogEntry* entry) override;

protected:
    QString KindText() const override;
    QString DescribedName() const override;

private:
    void WriteHeader();

    TDataEntryRef FMetaData;
};

// The header of a data file for this column description.
QByteArray DataFileHeader(const IDataEntry& metaData);
// The record of one entry; EAssertionFailed when a child is not an integer.
QByteArray DataFileRecord(const TLogEntry& entry);
