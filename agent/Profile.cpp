/*
 * Keeps a profile file's text in memory between calls: Load fills it from disk, each Execute reads
 * or changes one entry in that text only, and Save writes the whole text back through a temporary
 * file that replaces the old one only when committed.
 */
#include "Profile.h"

#include "Translation.h"

#include <QFile>
#include <QSaveFile>

bool TProfile::Load()
{
    // Cleared first, so a Load that fails leaves no entries of an earlier file behind.
    FText = TProfileText();
    if (IniFileName.isEmpty()) {
        ErrorText = Tr("no file name");
        return false;
    }
    QFile file(IniFileName);
    // A missing file is no error: reads then get DefaultValue, and a write creates the file on
    // Save.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorText = file.errorString();
        return false;
    }
    // Read one byte more than allowed to tell a large file from a full one,
    // also for files that do not know their size.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        ErrorText = file.errorString();
        return false;
    }
    if (bytes.size() > MaxFileSize) {
        ErrorText = Tr("larger than %1 bytes").arg(MaxFileSize);
        return false;
    }
    FText = TProfileText(bytes);
    return true;
}

bool TProfile::Execute()
{
    // Over-long names are cut to 64 characters before they are checked, not refused.
    const QString section = Category.left(MaxNameLength);
    const QString key = KeyName.left(MaxNameLength);
    bool result = false;
    if (!IniFileName.isEmpty() && TProfileText::IsSectionName(section) && TProfileText::IsKeyName(key)) {
        if (Action == paRead) {
            DataString = FText.Value(section, key).value_or(DefaultValue).left(MaxValueLength);
            // A key stored with an empty value, with an empty DefaultValue, counts as a failed
            // read.
            result = !DataString.isEmpty();
        } else {
            FText.SetValue(section, key, DataString);
            result = true;
        }
    }
    Error = !result;
    return result;
}

bool TProfile::Save()
{
    QSaveFile file(IniFileName);
    const QByteArray bytes = FText.Bytes();
    if (!IniFileName.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    ErrorText = file.errorString();
    return false;
}
