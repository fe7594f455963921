#include "PseudoTerminal.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

TPseudoTerminal::TPseudoTerminal()
{
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&FMaster, &FSlave, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    FSlavePath = QString::fromLocal8Bit(name);
    FNotifier = new QSocketNotifier(FMaster, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TPseudoTerminal::ReadMaster);
}

TPseudoTerminal::~TPseudoTerminal()
{
    CloseMaster();
    if (FSlave >= 0)
        ::close(FSlave);
}

void TPseudoTerminal::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(FMaster, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            throw std::runtime_error("writing to the pseudo-terminal failed");
        done += n;
    }
}

QByteArray TPseudoTerminal::TakeReceived()
{
    ReadMaster();
    return std::exchange(FReceived, {});
}

void TPseudoTerminal::CloseMaster()
{
    if (FMaster < 0)
        return;
    delete FNotifier;
    FNotifier = nullptr;
    ::close(FMaster);
    FMaster = -1;
    // With the slave also closed here, the other opener sees the hang-up.
    ::close(FSlave);
    FSlave = -1;
}

void TPseudoTerminal::ReadMaster()
{
    if (FMaster < 0)
        return;
    char buffer[4096];
    bool any = false;
    for (;;) {
        const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
        if (n <= 0)
            break;
        FReceived.append(buffer, n);
        any = true;
    }
    if (any)
        Q_EMIT bytesReceived();
}
