#include "CipherTable.h"

#include "Translation.h"

#include <QFile>

#include <optional>

namespace {

std::optional<TCipherTable> installed;

QString Fault(const QString& fileName, const QString& fault)
{
    return Tr("Cipher table %1: %2").arg(fileName, fault);
}

} // namespace

TCipherTable TCipherTable::Parse(const QByteArray& text, const QString& fileName)
{
    Entries entries{};
    std::array<int, 256> lineOfValue{}; // 0: not seen yet
    int count = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (int lineNumber = 1; lineNumber <= lines.size(); ++lineNumber) {
        const QByteArray line = lines[lineNumber - 1].trimmed();
        if (line.startsWith('#'))
            continue;
        for (const QByteArray& word : line.simplified().split(' ')) {
            if (word.isEmpty())
                continue;
            bool ok = false;
            const bool hex = word.startsWith("0x") || word.startsWith("0X");
            const uint value = hex ? word.mid(2).toUInt(&ok, 16) : word.toUInt(&ok, 10);
            if (!ok || (hex && word.size() == 2) || value > 255)
                throw ECipherTable(Fault(fileName, Tr("line %1: \"%2\" is not a number from 0 to 255")
                                                       .arg(lineNumber)
                                                       .arg(QString::fromUtf8(word))));
            if (count == 256)
                throw ECipherTable(Fault(fileName, Tr("line %1: more than 256 numbers").arg(lineNumber)));
            if (lineOfValue[value] != 0)
                throw ECipherTable(Fault(fileName, Tr("line %1: %2 appears twice (first on line %3)")
                                                       .arg(lineNumber)
                                                       .arg(value)
                                                       .arg(lineOfValue[value])));
            lineOfValue[value] = lineNumber;
            entries[count++] = static_cast<quint8>(value);
        }
    }
    if (count < 256)
        throw ECipherTable(Fault(fileName, Tr("%1 numbers instead of 256").arg(count)));
    return TCipherTable(entries);
}

TCipherTable TCipherTable::Load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ECipherTable(Fault(fileName, file.errorString()));
    return Parse(file.readAll(), fileName);
}

const TCipherTable& TCipherTable::Default()
{
    static const TCipherTable table = Load(QStringLiteral(":/QVCommon/cipher-table.txt"));
    return table;
}

const TCipherTable& TCipherTable::Current()
{
    return installed ? *installed : Default();
}

QString TCipherTable::InstallConfigured(const QString& settingFileName)
{
    const QString fromEnvironment = qEnvironmentVariable("ZENTREL_CIPHER_TABLE");
    const QString fileName = fromEnvironment.isEmpty() ? settingFileName : fromEnvironment;
    installed.reset();
    if (fileName.isEmpty())
        return {};
    try {
        installed = Load(fileName);
        return {};
    } catch (const ECipherTable& e) {
        return e.Message();
    }
}
