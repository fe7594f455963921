#pragma once

#include "Logger.h"

class TLinkHead;

// A reading of a link head: its raw free-space input power and the level of
// its most severe alarm (3 critical, 2 warning, 1 information, 0 none),
// stamped with the time of its last update. Version 1 data files.
class TTinyLinkHeadLogStyle : public ILogEntryStyle {
public:
    // Nothing when source is not a link head or its input power is not known.
    std::unique_ptr<TLogEntry> CreateEntry(QObject* source) override;
    TDataEntryRef GetMetaData() override;
};

// The same reading; the column description also names the head's device
// class and link head class, as version 2 data files do.
class TTiny2LinkHeadLogStyle : public TTinyLinkHeadLogStyle {
public:
    // Raises Exception when linkHead is null.
    explicit TTiny2LinkHeadLogStyle(const TLinkHead* linkHead);

    TDataEntryRef GetMetaData() override;

private:
    const TLinkHead* FLinkHead; // not owned; outlives the style
};
