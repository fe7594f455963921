/*
 * Wraps a raw pseudo-terminal line. Bytes the line delivers are appended to a buffer and announced
 * by a signal, and writes go straight to the line unless it has been hung up.
 */
#include "PseudoTerminal.h"

#include "RawLine.h"

#include <stdexcept>

TPseudoTerminal::TPseudoTerminal()
    : FLine(TRawLine::CreatePseudoTerminal())
{
    FLine->OnReceived = [this](const QByteArray& bytes) {
        FReceived.append(bytes);
        Q_EMIT bytesReceived();
    };
}

TPseudoTerminal::~TPseudoTerminal() = default;

QString TPseudoTerminal::SlavePath() const
{
    return FLine->DevicePath();
}

void TPseudoTerminal::Write(const QByteArray& bytes)
{
    if (!FLine->IsUp())
        throw std::runtime_error("writing to a hung-up pseudo-terminal");
    FLine->Write(bytes);
}

QByteArray TPseudoTerminal::TakeReceived()
{
    // Pending bytes are pulled first, so the callback appends them before the buffer is handed
    // over and left empty.
    FLine->ReadAvailable();
    return std::exchange(FReceived, {});
}

void TPseudoTerminal::CloseMaster()
{
    FLine->HangUp();
}
