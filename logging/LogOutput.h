#pragma once

#include "DataEntry.h"

// Where a logger's readings go.
class ILogOutput {
public:
    static const QUuid IID;
    virtual ~ILogOutput() = default;

    virtual void SetOpen(bool open) = 0;
    virtual bool IsOpen() const = 0;
    // Stores one reading; the caller keeps the entry.
    virtual void WriteEntry(const TLogEntry* entry) = 0;
    // The column description, handed over while the output is closed.
    virtual void Initialize(TDataEntryRef metaData) = 0;
    // One line for lists and messages.
    virtual QString GetDescription() const = 0;
};

using TLogOutputRef = std::shared_ptr<ILogOutput>;
