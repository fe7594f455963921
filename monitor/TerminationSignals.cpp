/*
 * Turns SIGINT and SIGTERM into a Qt signal through a pipe. The handler writes the signal number
 * as one byte; a socket notifier on the read end wakes the event loop; Drain reads every byte and
 * emits Received for each. The pipe ends live at file scope, which is why only one instance may
 * exist.
 */
#include "TerminationSignals.h"

#include "Exception.h"
#include "Translation.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// File scope lets the handler, which gets only the signal number, reach the write end; both ends
// are -1 while no instance exists.
int pipeEnds[2] = {-1, -1};

// Only async-signal-safe calls here: one byte per signal into the pipe.
void Forward(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
}

void Install(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* parent) : QObject(parent)
{
    // Non-blocking ends mean a full pipe drops a byte rather than stalling the handler, and
    // Drain's loop stops once the pipe is empty.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception(Tr("Cannot watch for termination signals"));
    FNotifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::Drain);
    Install(Forward);
}

TTerminationSignals::~TTerminationSignals()
{
    // Handlers go back to the default before the ends close, so no signal writes to a closed
    // descriptor.
    Install(SIG_DFL);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TTerminationSignals::Drain()
{
    unsigned char byte = 0;
    while (::read(pipeEnds[0], &byte, 1) == 1)
        Q_EMIT Received(byte);
}
