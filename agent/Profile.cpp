#include "Profile.h"

#include "ProfileText.h"
#include "Translation.h"

#include <QFile>
#include <QSaveFile>

bool ReadProfileFile(const QString& fileName, QByteArray& bytes, QString& failure)
{
    bytes.clear();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        failure = file.errorString();
        return false;
    }
    // Read one byte more than allowed to tell a large file from a full one,
    // also for files that do not know their size.
    bytes = file.read(TProfile::MaxFileSize + 1);
    if (bytes.size() > TProfile::MaxFileSize) {
        bytes.clear();
        failure = Tr("larger than %1 bytes").arg(TProfile::MaxFileSize);
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        failure = file.errorString();
        return false;
    }
    return true;
}

bool WriteProfileFile(const QString& fileName, const QByteArray& bytes, QString& failure)
{
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    failure = file.errorString();
    return false;
}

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
    QByteArray bytes;
    QString failure;
    const auto value = ReadProfileFile(IniFileName, bytes, failure) ? TProfileText(bytes).Value(section, key) : std::nullopt;
    DataString = value.value_or(DefaultValue).left(MaxValueLength);
    return !DataString.isEmpty();
}

bool TProfile::Write(const QString& section, const QString& key)
{
    QByteArray bytes;
    QString failure;
    if (!ReadProfileFile(IniFileName, bytes, failure))
        return false;
    TProfileText text(bytes);
    text.SetValue(section, key, DataString);
    return WriteProfileFile(IniFileName, text.Bytes(), failure);
}
