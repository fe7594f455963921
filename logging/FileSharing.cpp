#include "FileSharing.h"

#include <cerrno>
#include <fcntl.h>

namespace {

constexpr off_t readByte = off_t(1) << 62;
constexpr off_t writeByte = readByte + 1;

bool Lock(int fd, off_t byte, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    // A file system without locks (some network shares) cannot share
    // either; logging there still beats losing the readings.
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

} // namespace

bool FileSharing::LockForWriting(int fd, quint8 shareMode)
{
    if (shareMode > 3)
        return true;
    const bool othersMayRead = shareMode & 2;
    const bool othersMayWrite = shareMode & 1;
    if (!Lock(fd, writeByte, othersMayWrite ? F_RDLCK : F_WRLCK))
        return false;
    return othersMayRead || Lock(fd, readByte, F_WRLCK);
}

bool FileSharing::LockForReading(int fd)
{
    return Lock(fd, readByte, F_RDLCK);
}
