#pragma once

#include <QByteArray>
#include <QString>

// Bytes to and from readable hex text such as "B7 07".
namespace THexBin {

// Two upper-case digits per byte, pairs separated by one blank.
QString BinToHex(const QByteArray& bytes);
// Reads the hex digits of the text in pairs; every other character is
// skipped and a last digit without partner is dropped.
QByteArray HexToBin(QStringView text);

} // namespace THexBin
