#include "ProfileText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Windows readers strip blanks and tabs only, not every Unicode space.
QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// A NUL would end the line for a C reader.
bool IsLineBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.isNull();
}

bool HasLineBreak(const QString& text)
{
    return std::any_of(text.begin(), text.end(), IsLineBreak);
}

// What one line of a profile file is.
struct TLine {
    enum TKind { lkOther, lkSection, lkKey };
    TKind Kind = lkOther;
    QString Name;
    QString Value;
};

TLine Classify(const QString& line)
{
    const QString text = TrimBlanks(line);
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        return {TLine::lkSection, TrimBlanks(text.mid(1, close < 0 ? -1 : close - 1)), {}};
    }
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (text.startsWith(QLatin1Char(';')) || equals <= 0)
        return {};
    return {TLine::lkKey, TrimBlanks(text.left(equals)), TrimBlanks(text.mid(equals + 1))};
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

const QByteArray ByteOrderMark = "\xEF\xBB\xBF";

// Plain ASCII reads the same either way; only valid UTF-8 with more than
// ASCII in it was written as UTF-8.
QStringConverter::Encoding GuessEncoding(const QByteArray& bytes)
{
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }))
        return QStringConverter::Latin1;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? QStringConverter::Latin1 : QStringConverter::Utf8;
}

} // namespace

TProfileText::TProfileText(const QByteArray& bytes)
{
    FByteOrderMark = bytes.startsWith(ByteOrderMark);
    QByteArray text = FByteOrderMark ? bytes.mid(ByteOrderMark.size()) : bytes;
    FEncoding = FByteOrderMark ? QStringConverter::Utf8 : GuessEncoding(text);
    const qsizetype firstBreak = text.indexOf('\n');
    FCrLf = firstBreak < 0 || (firstBreak > 0 && text[firstBreak - 1] == '\r');
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.isEmpty())
        return;
    for (QByteArray line : text.split('\n')) {
        // Every CR before a line's LF goes, not only one: a kept CR would
        // become part of a CRLF when the file is written back with LF line ends.
        while (line.endsWith('\r'))
            line.chop(1);
        const auto encoding = GuessEncoding(line);
        // A mark inside the file is text like any other.
        QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
        FLines.append({decoder.decode(line), encoding});
    }
}

bool TProfileText::IsSectionName(const QString& name)
{
    return !TrimBlanks(name).isEmpty() && !HasLineBreak(name) && !name.contains(QLatin1Char(']'));
}

bool TProfileText::IsKeyName(const QString& name)
{
    const QString trimmed = TrimBlanks(name);
    return !trimmed.isEmpty() && !HasLineBreak(name) && !name.contains(QLatin1Char('=')) &&
           !trimmed.startsWith(QLatin1Char('[')) && !trimmed.startsWith(QLatin1Char(';'));
}

int TProfileText::SectionLine(const QString& section) const
{
    const QString wanted = TrimBlanks(section);
    for (int line = 0; line < FLines.size(); ++line) {
        const TLine parsed = Classify(FLines[line].Text);
        if (parsed.Kind == TLine::lkSection && SameName(parsed.Name, wanted))
            return line;
    }
    return -1;
}

int TProfileText::SectionEnd(int headerLine) const
{
    int line = headerLine + 1;
    while (line < FLines.size() && Classify(FLines[line].Text).Kind != TLine::lkSection)
        ++line;
    return line;
}

int TProfileText::KeyLine(int headerLine, const QString& key) const
{
    const QString wanted = TrimBlanks(key);
    const int end = SectionEnd(headerLine);
    for (int line = headerLine + 1; line < end; ++line) {
        const TLine parsed = Classify(FLines[line].Text);
        if (parsed.Kind == TLine::lkKey && SameName(parsed.Name, wanted))
            return line;
    }
    return -1;
}

std::optional<QString> TProfileText::Value(const QString& section, const QString& key) const
{
    const int header = SectionLine(section);
    const int line = header < 0 ? -1 : KeyLine(header, key);
    if (line < 0)
        return std::nullopt;
    return Classify(FLines[line].Text).Value;
}

void TProfileText::SetValue(const QString& section, const QString& key, const QString& value)
{
    QString oneLine = value;
    std::replace_if(oneLine.begin(), oneLine.end(), IsLineBreak, QLatin1Char(' '));
    const QString entry = TrimBlanks(key) + QLatin1Char('=') + oneLine;
    const int header = SectionLine(section);
    if (header < 0) {
        // A blank line between sections, as people write them.
        if (!FLines.isEmpty() && !TrimBlanks(FLines.last().Text).isEmpty())
            FLines.append({QString(), FEncoding});
        FLines.append({QLatin1Char('[') + TrimBlanks(section) + QLatin1Char(']'), FEncoding});
        FLines.append({entry, FEncoding});
        return;
    }
    const int line = KeyLine(header, key);
    if (line >= 0) {
        FLines[line] = {entry, FEncoding};
        return;
    }
    // After the section's last entry, before the blank lines that part it
    // from the next one.
    int last = SectionEnd(header) - 1;
    while (last > header && TrimBlanks(FLines[last].Text).isEmpty())
        --last;
    FLines.insert(last + 1, {entry, FEncoding});
}

QByteArray TProfileText::Bytes() const
{
    if (FLines.isEmpty())
        return {};
    const QByteArray lineEnd = FCrLf ? "\r\n" : "\n";
    QByteArray bytes = FByteOrderMark ? ByteOrderMark : QByteArray();
    for (const TFileLine& line : FLines) {
        bytes += QByteArray(QStringEncoder(line.Encoding).encode(line.Text));
        bytes += lineEnd;
    }
    return bytes;
}
