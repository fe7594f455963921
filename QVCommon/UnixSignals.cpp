/*
 * Routes the watched signals through a non-blocking pipe. The handler writes the signal number as
 * one byte, a socket notifier on the read end wakes the event loop, and Drain emits Received once
 * per byte it reads.
 */
#include "UnixSignals.h"

#include "Exception.h"
#include "Translation.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe each watched signal is written into, by signal number.
int writeEnds[NSIG];

// Only async-signal-safe calls here: one byte per signal into the pipe.
void Forward(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // The write end is non-blocking, so a full pipe makes this write fail instead of stalling
    // inside the handler.
    [[maybe_unused]] const ssize_t written = ::write(writeEnds[signal], &byte, 1);
}

void Install(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

TUnixSignals::TUnixSignals(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent), FSignals(signalNumbers)
{
    if (::pipe2(FPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception(Tr("Cannot watch for termination signals"));
    FNotifier = new QSocketNotifier(FPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TUnixSignals::Drain);
    for (const int signal : FSignals) {
        writeEnds[signal] = FPipe[1];
        Install(signal, Forward);
    }
}

TUnixSignals::~TUnixSignals()
{
    // The default actions are restored before the pipe is closed, so no handler is left writing to
    // a closed descriptor.
    for (const int signal : FSignals)
        Install(signal, SIG_DFL);
    ::close(FPipe[0]);
    ::close(FPipe[1]);
}

void TUnixSignals::Drain()
{
    unsigned char byte = 0;
    // Reads until the empty pipe stops returning a byte, so several signals queued between two
    // notifications each arrive.
    while (::read(FPipe[0], &byte, 1) == 1)
        Q_EMIT Received(byte);
}
