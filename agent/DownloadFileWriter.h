#pragma once

#include "Exception.h"

#include <QByteArray>

// What a download file is made from.
struct TDownloadImage {
    QByteArray Image; // the software, loaded from Address on
    quint32 Address = 0;
    int Kind = 1; // 1 (agent commands of mode A) or 2 (mode B)
    bool Scrambled = false;
    QByteArray Key; // 37 bytes, used when scrambled
    QByteArray Id; // 3 bytes: the download identifier
    QByteArray SoftwareVersion; // at most 210 bytes each
    QByteArray HardwareVersion;
};

// Input a download file cannot be made from.
class EDownloadImage : public Exception {
public:
    using Exception::Exception;
};

// The bytes of a download file holding the image in 210-byte records at
// consecutive addresses, with header, version texts and checksum, scrambled
// if asked. Throws EDownloadImage for an empty or too large image, a wrong
// kind, key or identifier length, or a version text longer than a record.
QByteArray BuildDownloadFile(const TDownloadImage& image);
