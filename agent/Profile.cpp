#include "Profile.h"

#include "ProfileText.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The file's bytes; nothing when it is missing, unreadable or too large.
std::optional<QByteArray> Contents(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte more than allowed to tell a large file from a full one,
    // also for files that do not know their size.
    QByteArray bytes = file.read(TProfile::MaxFileSize + 1);
    if (bytes.size() > TProfile::MaxFileSize)
        return std::nullopt;
    return bytes;
}

} // namespace

bool TProfile::Execute()
{
    const QString section = Category.left(MaxNameLength);
    const QString key = KeyName.left(MaxNameLength);
    bool result = false;
    if (!IniFileName.isEmpty() && TProfileText::IsSectionName(section) && TProfileText::IsKeyName(key))
        result = Action == paRead ? Read(section, key) : Write(section, key);
    Error = !result;
    return result;
}

bool TProfile::Read(const QString& section, const QString& key)
{
    const auto bytes = Contents(IniFileName);
    const auto value = bytes ? TProfileText(*bytes).Value(section, key) : std::nullopt;
    DataString = value.value_or(DefaultValue).left(MaxValueLength);
    return !DataString.isEmpty();
}

bool TProfile::Write(const QString& section, const QString& key)
{
    TProfileText text;
    if (QFile::exists(IniFileName)) {
        const auto bytes = Contents(IniFileName);
        if (!bytes)
            return false;
        text = TProfileText(*bytes);
    }
    text.SetValue(section, key, DataString);
    QSaveFile file(IniFileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.Bytes());
    return file.commit();
}
