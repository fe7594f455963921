/*
 * Turns bytes into spaced upper-case hex and reads hex digits back, whatever the separators.
 */
#include "HexBin.h"

namespace {

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString THexBin::BinToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QByteArray THexBin::HexToBin(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    int high = -1;
    // Example: "B7 0 7x" gives the digits B, 7, 0, 7 and so the bytes B7 07; "B7 0" gives B7
    // alone.
    for (const QChar c : text) {
        const int digit = DigitValue(c);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            // The first digit of each pair becomes the high nibble.
            bytes.append(static_cast<char>(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}
