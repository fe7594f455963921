#pragma once

#include "ProfileText.h"

#include <QString>

enum TProfileAction { paRead, paWrite };

// Reads and writes entries of a profile file, as its properties say: Load
// the file, set section (Category), key and action, Execute for each entry,
// and Save after writing. The file is read once and replaced once, whole.
class TProfile {
public:
    static constexpr int MaxNameLength = 64;
    static constexpr int MaxValueLength = 255;
    // Larger files are no profile files; they are neither read nor replaced.
    static constexpr qint64 MaxFileSize = 1 << 20;

    QString Category; // section name, at most MaxNameLength characters count
    QString KeyName; // at most MaxNameLength characters count
    QString DefaultValue; // read when the key or the file is missing
    QString DataString; // the value read, or the value to write
    QString IniFileName;
    TProfileAction Action = paRead;
    bool Error = false; // the last Execute failed
    QString ErrorText; // why the last Load or Save failed

    // Takes the whole of IniFileName; a missing file reads as empty. False
    // when the file cannot be read or is larger than MaxFileSize.
    bool Load();
    // paRead: DataString := the key's value in the loaded file (at most
    // MaxValueLength characters) or DefaultValue; true when that is not
    // empty. paWrite: puts DataString under the key, adding section and key
    // as needed; true. False without doing anything when the file, section or
    // key name is missing or cannot stand in a profile file.
    bool Execute();
    // Replaces IniFileName with the entries in one step: a failure leaves
    // the old file as it was.
    bool Save();

private:
    TProfileText FText;
};
