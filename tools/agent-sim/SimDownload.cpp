/*
 * Plays the agent's side of a software download as a small stage machine. An announce (FC) stores
 * a three-byte id and moves from idle to announced. A start fixes the address range and fills the
 * image with FF, data blocks write into it, a finish writes it out and installs it, and an abort
 * resets. Answer first applies SilentAt and RefuseAt by step, then dispatches. Acknowledgements
 * that come late or twice are queued in FLate for TakeLateAnswers.
 */
#include "SimDownload.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <utility>

namespace {

// A range of 16 MiB or more is refused, which bounds the image allocation.
constexpr quint32 MaxImage = 16 * 1024 * 1024;

QByteArray Answer7E(quint8 code)
{
    return QByteArray(1, '\x7E').append(static_cast<char>(code));
}

// Reads four bytes big-endian; callers check the message size before calling.
quint32 Address(const QByteArray& message, int offset)
{
    return qFromBigEndian<quint32>(message.constData() + offset);
}

// The position in this list is the step index that SilentAt and RefuseAt are matched against.
const QStringList Steps{QStringLiteral("announce"), QStringLiteral("start"), QStringLiteral("data"),
                        QStringLiteral("finish")};

// Index into Steps; -1 for abort and restart.
int StepOf(quint8 command)
{
    switch (command) {
    case 0xFC:
        return 0;
    case 0xD0:
    case 0xDB:
        return 1;
    case 0xDD:
    case 0xDC:
        return 2;
    case 0xDF:
    case 0xD1:
        return 3;
    default:
        return -1;
    }
}

} // namespace

bool TSimDownload::IsDownloadCommand(quint8 command)
{
    // Abort (DA) and restart (DE) are download commands even though they belong to no step.
    return StepOf(command) >= 0 || command == 0xDA || command == 0xDE;
}

void TSimDownload::Reset()
{
    // FInstalled and FAborts survive a reset, and so does FFinished, which only a new announce
    // clears.
    FStage = stIdle;
    FId.clear();
    FImage.clear();
    FLastBlock.clear();
    FDataMessages = 0;
    FRestart = false;
}

QList<TSimLateAnswer> TSimDownload::TakeLateAnswers()
{
    // Moves the queue out and leaves FLate empty, so each late answer is handed out once.
    return std::exchange(FLate, {});
}

QByteArray TSimDownload::Ack() const
{
    return Answer7E(Options.AckWith00 ? 0x00 : 0x01);
}

QByteArray TSimDownload::Answer(const QByteArray& message)
{
    const auto command = static_cast<quint8>(message.at(0));
    const int step = StepOf(command);
    // Text that names no step, including an empty string, gives -1 and so no silence.
    const int silentFrom = static_cast<int>(Steps.indexOf(Options.SilentAt));
    // Silence counts from the named step on: SilentAt "data" silences data and finish but still
    // answers announce and start. Abort and restart have step -1 and are never silenced.
    if (step >= 0 && silentFrom >= 0 && step >= silentFrom)
        return {};
    // The refusal hits only the named step; with the default RefuseAt, a RefuseCode of 0x10
    // answers every D0 and DB with 7E 10.
    if (step >= 0 && Options.RefuseCode != 0 && Steps.indexOf(Options.RefuseAt) == step)
        return Answer7E(Options.RefuseCode);
    switch (command) {
    case 0xFC:
        if (message.size() != 4)
            return Answer7E(0x84);
        // A new announce discards any download in progress.
        Reset();
        FId = message.mid(1, 3);
        FStage = stAnnounced;
        FFinished = false;
        return Ack();
    case 0xD0:
    case 0xDB:
        return Start(message, command == 0xDB);
    case 0xDD:
    case 0xDC:
        return Data(message, command == 0xDC);
    case 0xDF:
    case 0xD1:
        return Finish(command == 0xD1);
    case 0xDA:
        // Counted even when no download is in progress.
        ++FAborts;
        Reset();
        return Ack();
    default: // DE: the agent restarts and does not answer
        // The flag stays set until a Reset.
        FRestart = true;
        return {};
    }
}

QByteArray TSimDownload::Start(const QByteArray& message, bool modeB)
{
    // A start after a finish also gets 98, since a finish returns to idle.
    if (FStage == stIdle)
        return Answer7E(0x98);
    if (message.size() != 12 || message.mid(1, 3) != FId)
        return Answer7E(0x84);
    const quint32 start = Address(message, 4);
    const quint32 end = Address(message, 8);
    // The end address is inclusive: start 0x1000 and end 0x10FF give 256 bytes, and equal
    // addresses give one byte.
    if (end < start || end - start >= MaxImage)
        return Answer7E(0x10);
    // A second start while already started begins a fresh image in the new mode.
    FModeB = modeB;
    FStart = start;
    FEnd = end;
    FImage = QByteArray(static_cast<qsizetype>(end - start + 1), '\xFF');
    FDataBlocks = 0;
    FStage = stStarted;
    return Ack();
}

QByteArray TSimDownload::Data(const QByteArray& message, bool modeB)
{
    if (FStage != stStarted)
        return Answer7E(0x98);
    if (modeB != FModeB || message.size() < 8 || message.mid(1, 3) != FId)
        return Answer7E(0x84);
    ++FDataMessages;
    // Busy refusals count as data messages but write nothing; BusyEvery 3 refuses the 3rd, 6th and
    // 9th messages, resends included.
    if (Options.BusyEvery > 0 && FDataMessages % Options.BusyEvery == 0)
        return Answer7E(0x02);
    const quint32 address = Address(message, 4);
    const QByteArray data = message.mid(8);
    // The block must fit: with FStart 0x1000 and FEnd 0x10FF, an address of 0x10F0 leaves room for
    // 16 bytes.
    if (address < FStart || address > FEnd || FEnd - address + 1 < static_cast<quint32>(data.size()))
        return Answer7E(0x10);
    FImage.replace(static_cast<qsizetype>(address - FStart), data.size(), data);
    ++FDataBlocks;
    // Only a whole message equal to the previous one counts as a resend.
    const bool again = message == FLastBlock;
    FLastBlock = message;
    // A LateBlock of 0 never matches, since the count starts at 1. The block is still written, but
    // its acknowledgement comes LateMs later.
    if (FDataMessages == Options.LateBlock) {
        FLate << TSimLateAnswer{Ack(), LateMs};
        return {};
    }
    if (again && Options.AckResentTwice)
        FLate << TSimLateAnswer{Ack(), SecondAckMs};
    return Ack();
}

QByteArray TSimDownload::Finish(bool modeB)
{
    if (FStage != stStarted)
        return Answer7E(0x98);
    if (modeB != FModeB)
        return Answer7E(0x84);
    // A failed write answers 7E 11 and stays started, so a finish can be tried again.
    if (!WriteImage())
        return Answer7E(0x11);
    FFinished = true;
    // The image stays in place as well, until the next start or reset.
    FInstalled = FImage;
    FStage = stIdle;
    return Ack();
}

bool TSimDownload::WriteImage() const
{
    // Without OutputFile nothing is written, and the finish succeeds.
    if (Options.OutputFile.isEmpty())
        return true;
    QFile file(Options.OutputFile);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(FImage) == FImage.size();
}
