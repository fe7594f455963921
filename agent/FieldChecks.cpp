/*
 * Validates fields as the operator typed them. The IP, date and time checks split the text into
 * digit groups with one shared parser and then range-check the numbers. Type of service and time
 * to live each parse a single decimal number within fixed bounds.
 */
#include "FieldChecks.h"

#include <QDate>
#include <QList>

#include <algorithm>
#include <optional>

namespace FieldChecks {

namespace {

// The numbers of a text made of digit groups between separators; nothing
// when the text has another shape.
std::optional<QList<int>> Groups(const QString& text, QChar separator, int separators, int maxDigits, int emptyGroup)
{
    QList<int> groups;
    QString group;
    for (const QChar c : text) {
        if (c == separator) {
            // An empty group before a separator takes emptyGroup: "..1.2" with dots and 0 gives
            // 0,0,1,2.
            groups << (group.isEmpty() ? emptyGroup : group.toInt());
            group.clear();
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // "1234.0.0.0" fails at its fourth digit when maxDigits is 3, before toInt sees it.
            if (group.size() == maxDigits)
                return std::nullopt;
            group += c;
        } else {
            return std::nullopt;
        }
    }
    // A wrong separator count or an empty last group fails: "1.2.3." has the right count but an
    // empty last group.
    if (groups.size() != separators || group.isEmpty())
        return std::nullopt;
    groups << group.toInt();
    return groups;
}

bool NumberIn(const QString& text, uint lowest, uint highest)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    // An empty or non-numeric text leaves ok false and fails.
    return ok && value >= lowest && value <= highest;
}

} // namespace

bool CheckIpAddress(const QString& text)
{
    const auto groups = Groups(text, QLatin1Char('.'), 3, 3, 0);
    return groups && std::all_of(groups->cbegin(), groups->cend(), [](int part) { return part < 256; });
}

bool CheckDate(const QString& text)
{
    const auto groups = Groups(text, QLatin1Char('-'), 2, 4, 2000);
    // The agent takes the year as century and year within it, two digits each.
    return groups && groups->at(0) >= 1000 && QDate::isValid(groups->at(0), groups->at(1), groups->at(2));
}

bool CheckTime(const QString& text)
{
    const auto groups = Groups(text, QLatin1Char(':'), 2, 4, 0);
    return groups && groups->at(0) < 24 && groups->at(1) < 60 && groups->at(2) < 60;
}

bool CheckTypeOfService(const QString& text)
{
    return NumberIn(text, 0, 255);
}

bool CheckTimeToLive(const QString& text)
{
    return NumberIn(text, 1, 255);
}

} // namespace FieldChecks
