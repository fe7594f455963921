/*
 * Wraps a POSIX file descriptor as a line driven by the Qt event loop. Both factories hand the
 * descriptor to the private constructor. The constructor makes it non-blocking and has a
 * QSocketNotifier call ReadAvailable when input waits. ReadAvailable drains everything and passes
 * it to OnReceived in one call. Write keeps going until all bytes are sent or the line fails, and
 * HangUp, also run by the destructor, closes everything so that later calls do nothing.
 */
#include "RawLine.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

void MakeRaw(int fd)
{
    termios settings{};
    if (tcgetattr(fd, &settings) != 0)
        return; // not a terminal: nothing to set
    cfmakeraw(&settings);
    // Raw bytes at 9600 baud; CLOCAL ignores the modem lines and CREAD enables the receiver.
    cfsetspeed(&settings, B9600);
    settings.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &settings);
}

} // namespace

std::unique_ptr<TRawLine> TRawLine::CreatePseudoTerminal()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    // The slave starts with raw settings, so the peer sees the bytes unchanged.
    if (openpty(&master, &slave, name, &raw, nullptr) != 0)
        throw std::runtime_error("cannot create a pseudo-terminal");
    return std::unique_ptr<TRawLine>(new TRawLine(master, slave, QString::fromLocal8Bit(name)));
}

std::unique_ptr<TRawLine> TRawLine::OpenDevice(const QString& path)
{
    // O_NOCTTY keeps the device from becoming the controlling terminal of this process.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.toStdString());
    MakeRaw(fd);
    return std::unique_ptr<TRawLine>(new TRawLine(fd, -1, path));
}

TRawLine::TRawLine(int fd, int keepOpen, QString devicePath)
    : FFd(fd), FKeepOpen(keepOpen), FDevicePath(std::move(devicePath))
{
    fcntl(FFd, F_SETFL, fcntl(FFd, F_GETFL) | O_NONBLOCK);
    FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TRawLine::ReadAvailable);
}

TRawLine::~TRawLine()
{
    HangUp();
}

void TRawLine::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (FFd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(FFd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd writable{FFd, POLLOUT, 0};
            ::poll(&writable, 1, 100);
        } else {
            return; // the line is gone; the far end cannot tell
        }
    }
}

void TRawLine::HangUp()
{
    if (FFd < 0)
        return;
    // The notifier goes before the descriptor is closed, so it never watches a closed or reused
    // descriptor.
    delete FNotifier;
    FNotifier = nullptr;
    ::close(FFd);
    FFd = -1;
    if (FKeepOpen >= 0)
        ::close(FKeepOpen);
    FKeepOpen = -1;
}

void TRawLine::ReadAvailable()
{
    char buffer[4096];
    QByteArray received;
    for (;;) {
        const ssize_t n = ::read(FFd, buffer, sizeof buffer);
        // Stops at EAGAIN once drained, at end of file or on error; after HangUp the read fails at
        // once.
        if (n <= 0)
            break;
        received.append(buffer, n);
    }
    if (!received.isEmpty() && OnReceived)
        OnReceived(received);
}
