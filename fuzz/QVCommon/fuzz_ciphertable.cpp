/*
 * Feeds arbitrary bytes to the cipher-table parser; rejections thrown as ECipherTable count as
 * normal, anything else escapes.
 */
#include "CipherTable.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        TCipherTable::Parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                            QStringLiteral("fuzz"));
    } catch (const ECipherTable&) {
    }
    return 0;
}
