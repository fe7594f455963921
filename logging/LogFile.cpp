/*
 * Wraps a POSIX descriptor for a data file. Open takes the sharing locks before it empties or
 * measures the file. Write places each buffer at the remembered end with pwrite. Fail keeps
 * errno's text for ErrorString.
 */
#include "LogFile.h"

#include "FileSharing.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TLogFile::~TLogFile()
{
    Close();
}

bool TLogFile::Open(const QString& name, bool overwrite, quint8 shareMode)
{
    Close();
    // Read access only for the shared locks; the program never reads here.
    FFd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (FFd < 0)
        return Fail();
    struct stat status;
    // When appending, fstat's size becomes the write position.
    const bool ready = FileSharing::LockForWriting(FFd, shareMode)
                       && (overwrite ? ::ftruncate(FFd, 0) == 0 : ::fstat(FFd, &status) == 0);
    if (!ready) {
        // Fail runs before close, so errno still describes the lock, truncate or stat failure.
        Fail();
        ::close(FFd);
        FFd = -1;
        return false;
    }
    FPosition = overwrite ? 0 : status.st_size;
    return true;
}

bool TLogFile::Write(const QByteArray& bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        // An interrupted call retries the rest; for example, with 100 bytes asked and 60 written,
        // the next call writes 40 at FPosition + 60.
        const ssize_t n = ::pwrite(FFd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written),
                                   static_cast<off_t>(FPosition + written));
        if (n > 0) {
            written += n;
        } else if (n == 0 || errno != EINTR) {
            // pwrite returning 0 sets no errno, so it is reported as a full disk.
            if (n == 0)
                errno = ENOSPC;
            Fail();
            TakeBack(written);
            return false;
        }
    }
    FPosition += written;
    return true;
}

bool TLogFile::Close()
{
    if (FFd < 0)
        return true;
    const int result = ::close(FFd);
    FFd = -1;
    return result == 0 || Fail();
}

bool TLogFile::Fail()
{
    FError = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void TLogFile::TakeBack(qint64 written)
{
    struct stat status;
    if (written > 0 && ::fstat(FFd, &status) == 0 && status.st_size == FPosition + written)
        (void)::ftruncate(FFd, static_cast<off_t>(FPosition));
}
