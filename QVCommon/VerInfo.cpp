/*
 * Reads a program's version information from a text file of name=value lines. It decodes the
 * hex-encoded fixed block into file and product versions and a list of the flags that are set.
 * Each way the information can be missing throws its own exception type.
 */
#include "VerInfo.h"

#include "HexBin.h"
#include "Translation.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

namespace {

constexpr qsizetype FixedInfoSize = 52;

QHash<QString, QString> ReadBlocks(const QString& fileName)
{
    // QFileInfo also reports size 0 for a file it cannot find, so a missing file is treated like
    // an empty one.
    if (QFileInfo(fileName).size() == 0)
        throw ENoVerInfoError(Tr("No Version Info Available."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EVerInfoError(Tr("Cannot obtain version info."));
    QHash<QString, QString> blocks;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Comment lines, lines without '=' and lines starting with '=' are skipped; a later line
        // with the same name replaces the earlier value.
        if (!line.startsWith(QLatin1Char('#')) && equals > 0)
            blocks.insert(line.left(equals), line.mid(equals + 1));
    }
    if (file.error() != QFileDevice::NoError)
        throw EVerInfoError(Tr("Cannot obtain version info."));
    return blocks;
}

quint32 Word(const QByteArray& block, int index)
{
    return qFromLittleEndian<quint32>(block.constData() + 4 * index);
}

} // namespace

TVerInfoRes::TVerInfoRes(const QString& fileName)
    : FFileName(fileName)
{
    const QHash<QString, QString> blocks = ReadBlocks(fileName);
    if (!blocks.contains(QStringLiteral("\\VarFileInfo\\Translation")))
        throw EVerInfoError(Tr("No language info."));
    const QByteArray fixed = THexBin::HexToBin(blocks.value(QStringLiteral("\\")));
    if (fixed.size() < FixedInfoSize)
        throw eNoFixeVerInfo(Tr("No fixed file info"));

    FFileVersionMS = Word(fixed, 2);
    FFileVersionLS = Word(fixed, 3);
    FProductVersionMS = Word(fixed, 4);
    FProductVersionLS = Word(fixed, 5);
    // A flag counts only when its bit is set in both word 6 and word 7.
    const quint32 flags = Word(fixed, 6) & Word(fixed, 7);
    const std::pair<quint32, const char*> names[] = {
        {0x02, "Pre-release"}, {0x08, "Private build"}, {0x20, "Special build"}, {0x01, "Debug"}};
    for (const auto& [bit, name] : names)
        if (flags & bit)
            FFlags.append(QString::fromLatin1(name));
}

QString TVerInfoRes::VersionText(quint32 ms, quint32 ls)
{
    return QStringLiteral("%1.%2.%3.%4").arg(ms >> 16).arg(ms & 0xFFFF).arg(ls >> 16).arg(ls & 0xFFFF);
}
