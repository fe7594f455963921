#pragma once

#include <QByteArray>
#include <QString>

enum TProfileAction { paRead, paWrite };

// Reads or writes one entry of a profile file, as its properties say: set
// the file, section (Category), key and action, then Execute.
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

    // paRead: DataString := the key's value (at most MaxValueLength
    // characters) or DefaultValue; true when that is not empty.
    // paWrite: writes DataString under the key, creating file, section and key
    // as needed, replacing the file only once the new one is complete; true
    // on success. False without doing anything when the file, section or key
    // name is missing or cannot stand in a profile file.
    bool Execute();

private:
    bool Read(const QString& section, const QString& key);
    bool Write(const QString& section, const QString& key);
};

// A whole profile file's bytes. A missing file reads as empty; a file that
// cannot be read or is larger than TProfile::MaxFileSize gives false with
// the reason in failure.
bool ReadProfileFile(const QString& fileName, QByteArray& bytes, QString& failure);
// Replaces the file with the bytes in one step: a failure leaves the old
// file as it was. False with the reason in failure.
bool WriteProfileFile(const QString& fileName, const QByteArray& bytes, QString& failure);
