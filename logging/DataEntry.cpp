#include "DataEntry.h"

#include "Translation.h"

#include <QLocale>

const QUuid IDataEntry::IID{QStringLiteral("{004E902F-902E-4F57-86EF-D2D0CF942871}")};
const QUuid IIntegerDataEntry::IID{QStringLiteral("{63F51904-417B-46D4-B758-8C30DEAFD900}")};

QString TAbstractDataEntry::AsText() const
{
    return ChildrenText();
}

TDataEntryRef TAbstractDataEntry::GetChild(int index) const
{
    if (IsLeaf() || index < 0 || index >= FChildren.size())
        return nullptr;
    return FChildren.at(index);
}

int TAbstractDataEntry::GetCount() const
{
    return IsLeaf() ? 0 : static_cast<int>(FChildren.size());
}

void TAbstractDataEntry::AddChild(TDataEntryRef child)
{
    if (!IsLeaf() && child)
        FChildren.append(std::move(child));
}

void TAbstractDataEntry::ClearChildren()
{
    if (!IsLeaf())
        FChildren.clear();
}

QString TAbstractDataEntry::ChildrenText() const
{
    QString text;
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        const TDataEntryRef& child = FChildren.at(i);
        text += child->IsLeaf() ? child->AsText() : QLatin1Char('[') + child->AsText() + QLatin1Char(']');
        if (i != count - 1)
            text += QLatin1String(", ");
    }
    return text;
}

QString TLogEntry::AsText() const
{
    return LogTimeText(Timestamp) + QLatin1String(", ") + ChildrenText();
}

namespace {

// The first character of a locale format that is neither a letter nor a blank.
QChar SeparatorOf(const QString& format, QChar fallback)
{
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
            return c;
    return fallback;
}

QString Number(int value, qsizetype run)
{
    return QStringLiteral("%1").arg(value, run > 1 ? 2 : 1, 10, QLatin1Char('0'));
}

// Renders the pattern's letter runs: y (year, four digits from three letters
// on), m (month), d (day), h (hour), n (minute), s (second); "/" and ":"
// become the given separators, anything else stays.
QString FormatPattern(const QString& pattern, const QDateTime& value, QChar dateSeparator, QChar timeSeparator)
{
    QString text;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        switch (c.toLower().unicode()) {
        case u'y':
            text += run >= 3 ? QStringLiteral("%1").arg(value.date().year(), 4, 10, QLatin1Char('0'))
                             : Number(value.date().year() % 100, run);
            break;
        case u'm': text += Number(value.date().month(), run); break;
        case u'd': text += Number(value.date().day(), run); break;
        case u'h': text += Number(value.time().hour(), run); break;
        case u'n': text += Number(value.time().minute(), run); break;
        case u's': text += Number(value.time().second(), run); break;
        case u'/': text += QString(run, dateSeparator); break;
        case u':': text += QString(run, timeSeparator); break;
        default: text += pattern.mid(i, run);
        }
        i += run;
    }
    return text;
}

} // namespace

QString LogTimeText(TDateTime timestamp)
{
    const QLocale locale;
    return FormatPattern(
        // TRANSLATORS: the time stamp of a log entry; letters stand for year (yyyy or yy),
        // month (mm), day (dd), hour (hh), minute (nn) and second (ss); "/" and ":" become
        // the locale's separators.
        Tr("yyyy/mm/dd hh:nn:ss"), FromDateTime(timestamp),
        SeparatorOf(locale.dateFormat(QLocale::ShortFormat), QLatin1Char('/')),
        SeparatorOf(locale.timeFormat(QLocale::ShortFormat), QLatin1Char(':')));
}
