// Any bytes as a download file. A file the check accepts must hold the
// image records the sequence sends: at least one, none longer than a
// record's data area, the end address after the last record's data.
#include "DownloadFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TDownloadFile file;
    if (file.Read(bytes) != dfNone)
        return 0;
    if (file.LastRecord() < TDownloadFile::FirstImageRecord || file.Id.size() != 3)
        std::abort();
    for (const TDownloadRecord& record : file.Records) {
        if (record.Data.size() > TDownloadFile::MaxData)
            std::abort();
    }
    const TDownloadRecord& last = file.Records.last();
    if (file.EndAddress != last.Address + static_cast<quint32>(last.Data.size()) - 1)
        std::abort();
    return 0;
}
