#pragma once

#include <QString>

// The checks that turn a page field red and block its store button. Each
// takes the field's text as the operator typed it.
namespace FieldChecks {

// Dotted IPv4: exactly four groups of at most three digits, each below 256;
// an empty group before a dot reads as 0 (".1.2.3" is 0.1.2.3), the last
// group must not be empty.
bool CheckIpAddress(const QString& text);
// "yyyy-mm-dd" with groups of at most four digits, a year from 1000 on and a
// real calendar date; an empty group before a dash reads as 2000 ("-3-1" is
// 2000-03-01).
bool CheckDate(const QString& text);
// "hh:mm:ss" with groups of at most four digits and a valid time of day; an
// empty group before a colon reads as 0.
bool CheckTime(const QString& text);
// A decimal number from 0 to 255.
bool CheckTypeOfService(const QString& text);
// A decimal number from 1 to 255.
bool CheckTimeToLive(const QString& text);

} // namespace FieldChecks
