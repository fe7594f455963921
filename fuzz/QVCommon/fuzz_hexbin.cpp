/*
 * Decodes any UTF-8 text as hex, then traps unless encoding those bytes and decoding them again
 * gives the same bytes.
 */
#include "HexBin.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QByteArray bytes = THexBin::HexToBin(text);
    if (THexBin::HexToBin(THexBin::BinToHex(bytes)) != bytes)
        __builtin_trap();
    return 0;
}
