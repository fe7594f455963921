/*
 * Reads and checks the cipher table text, and decides which table the program uses. Parse splits
 * the text into lines and white-space-separated words and turns each word into a number through
 * ParseNumber. It accepts the result only as exactly 256 distinct values in 0..255; otherwise it
 * throws ECipherTable naming the file and line. Load feeds a file to Parse, and Default loads the
 * table stored in the resources on first use. InstallConfigured sets the file-scope installed
 * table, which Current prefers over Default, so it must run before any code copies the table.
 */
#include "CipherTable.h"

#include "Translation.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// Empty until InstallConfigured loads a file; Current falls back to Default while it is empty.
std::optional<TCipherTable> installed;

bool AllOf(QByteArrayView digits, bool (*isDigit)(char))
{
    // At most four digits, so toUInt cannot overflow; a four-digit value above 255 is still
    // refused by the caller. An empty run of digits, as in a bare 0x, fails here.
    return !digits.isEmpty() && digits.size() <= 4 && std::all_of(digits.begin(), digits.end(), isDigit);
}

// Decimal, or hex after 0x; anything else (signs, blanks, a second prefix)
// gives a value out of range.
uint ParseNumber(const QByteArray& word)
{
    const auto isDecimal = [](char c) { return c >= '0' && c <= '9'; };
    const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (word.startsWith("0x") || word.startsWith("0X")) {
        const QByteArrayView digits = QByteArrayView(word).sliced(2);
        // Example: 0x1F passes and gives 31; 0x1G fails and yields 256, which Parse reports as out
        // of range.
        return AllOf(digits, isHex) ? word.mid(2).toUInt(nullptr, 16) : 256;
    }
    // Example: 12 gives 12, while +12, -1 or the five-digit 00012 give 256.
    return AllOf(word, isDecimal) ? word.toUInt() : 256;
}

QString Fault(const QString& fileName, const QString& fault)
{
    return Tr("Cipher table %1: %2").arg(fileName, fault);
}

} // namespace

TCipherTable TCipherTable::Parse(const QByteArray& text, const QString& fileName)
{
    Entries entries{};
    // Holds the 1-based line on which each value was first read, which is why 0 can mean unseen.
    std::array<int, 256> lineOfValue{}; // 0: not seen yet
    int count = 0;
    const QList<QByteArray> lines = text.split('\n');
    for (int lineNumber = 1; lineNumber <= lines.size(); ++lineNumber) {
        // trimmed drops the carriage return of CRLF text, and blanks before # still mark a comment
        // line.
        const QByteArray line = lines[lineNumber - 1].trimmed();
        if (line.startsWith('#'))
            continue;
        // simplified turns tabs and runs of blanks into single blanks; a blank line yields one
        // empty word, skipped below.
        for (const QByteArray& word : line.simplified().split(' ')) {
            if (word.isEmpty())
                continue;
            const uint value = ParseNumber(word);
            if (value > 255)
                throw ECipherTable(Fault(fileName, Tr("line %1: \"%2\" is not a number from 0 to 255")
                                                       .arg(lineNumber)
                                                       .arg(QString::fromUtf8(word))));
            // Checked before duplicates, so a 257th number is reported as too many even when it
            // repeats an earlier one.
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
    // 256 numbers without repeats, each in 0..255, cover every value once, so the entries form a
    // permutation.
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
    // Loaded on the first call only; if the resource is refused, the exception reaches the caller
    // and the next call tries again.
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
    // The environment variable wins even when the setting also names a file.
    const QString fileName = fromEnvironment.isEmpty() ? settingFileName : fromEnvironment;
    // Reset first, so a refused file or an empty name leaves Default in force rather than an
    // earlier table.
    installed.reset();
    if (fileName.isEmpty())
        return {};
    try {
        installed = Load(fileName);
        return {};
    } catch (const ECipherTable& e) {
        // The message already names the file, as every ECipherTable from Load and Parse is built
        // by Fault.
        return e.Message();
    }
}
