/*
 * Drives a software download over the agent link as a chain of single-shot timers. Start resets
 * the state and arms FTimerDLStart; CheckFile reads the file and asks the operator; SendNext sends
 * the message for the current FStep (announce, start, data blocks, finish, restart). Agent answers
 * arrive through the link's DownloadMessage hook at HandleRxFrame and go to Answered, which
 * confirms, counts, retries or ends the run. Confirmed advances the step and schedules the next
 * SendNext through GoOnWhenSettled. FTimeout resends until FRetries runs out, and every ending
 * passes through Stop, which gives the link's poll timer back.
 */
#include "DownloadSequence.h"

#include "DModule.h"
#include "DownloadBytes.h"
#include "HexBin.h"
#include "TimeSource.h"
#include "Timer.h"
#include "Translation.h"

#include <QFile>
#include <QPointer>
#include <QtEndian>

namespace {

QByteArray Command(quint8 code)
{
    return QByteArray(1, static_cast<char>(code));
}

QByteArray BigEndian(quint32 address)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(address, bytes.data());
    return bytes;
}

// "mm:ss", with the hours in front once there are any.
QString RestTimeText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    // 3725000 ms is 3725 s: minutes 3725/60%60 = 2, seconds 5 and hours 1, giving "1:02:05"; 65000
    // ms gives "01:05".
    const QString minutes = QStringLiteral("%1:%2").arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds < 3600 ? minutes : QStringLiteral("%1:").arg(seconds / 3600) + minutes;
}

} // namespace

TDownloadSequence::TDownloadSequence(TDModule& link, IDownloadView& view, QObject* parent)
    : QObject(parent), FLink(link), FView(view)
{
    // Each timer starts disabled and is a child of this object, so it is destroyed with the
    // sequence; a handler runs only after some step enables its timer.
    const auto timer = [this](int interval, std::function<void()> handler) {
        auto* t = new TTimer(this);
        t->SetEnabled(false);
        t->SetInterval(interval);
        t->SetOnTimer(std::move(handler));
        return t;
    };
    // The start timer disables itself first, so CheckFile runs once per Start.
    FTimerDLStart = timer(1, [this] {
        FTimerDLStart->SetEnabled(false);
        CheckFile();
    });
    // The send timer starts a new message; a time-out repeats the current one.
    FTimerDLSendNext = timer(1, [this] {
        // FCopies.Begin starts a fresh copy count for a new message. AnswerTimedOut calls SendNext
        // directly without it, so a retry adds a copy of the same message.
        FCopies.Begin();
        SendNext();
    });
    FTimeout = timer(AnswerTimeout, [this] { AnswerTimedOut(); });
    FTimerFlash = timer(FlashInterval, [this] { Flash(); });
    // Runs FinishedDelay (400 ms) after Restart sent the restart command.
    FTimerFinish = timer(FinishedDelay, [this] {
        Stop();
        FView.ShowInformation(Tr("Download finished.\nRestarting the system now ..."));
        FView.Close();
    });
}

void TDownloadSequence::Start(const QString& fileName)
{
    // Stopping first disables every timer, so no handler of the old run fires into the new state.
    if (FRunning)
        Stop();
    FFileName = fileName;
    FFile = TDownloadFile();
    FStep = stIdle;
    FRetries = Tries;
    FCurrentRecord = 0;
    FPosition = 0;
    FCopies.Begin();
    FRoundTrips.Clear();
    FDoubledAnswers = false;
    FRunning = true;
    // Polling rests for the whole run; Stop enables it again, but only while the link is open.
    FLink.PollTimer().SetEnabled(false);
    // The link may outlive this sequence and call the hook while it runs.
    FLink.Window.DownloadMessage = [self = QPointer<TDownloadSequence>(this)](const QByteArray& message) {
        // Once the sequence is destroyed the QPointer is null, and the hook drops the message
        // instead of calling into it.
        if (self)
            self->HandleRxFrame(message);
    };
    SetLamp(LedGray);
    FView.SetVersions({}, {});
    FView.SetRestTime(QStringLiteral("00:00"), false);
    FTimerFlash->SetEnabled(true);
    FTimerDLStart->SetEnabled(true);
}

QString TDownloadSequence::QuotedFileName() const
{
    return QLatin1Char('"') + FFileName + QLatin1Char('"');
}

void TDownloadSequence::CheckFile()
{
    FView.SetAction(Tr("Checking download file ..."));
    FView.SetStatus(FFileName);
    QFile file(FFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(Tr("Illegal file format or cannot access file:\n") + QuotedFileName());
        return;
    }
    // One record more than allowed tells a file that is too large; a file
    // that knows its size gets a buffer of that size, not of the limit.
    const qint64 limit = static_cast<qint64>(TDownloadFile::MaxRecords + 1) * TDownloadFile::RecordSize;
    const QByteArray bytes = file.read(file.isSequential() ? limit : qMin(file.size(), limit));
    const QString formatError = Tr("Illegal file format in file:\n") + QuotedFileName();
    // Every result other than dfNone ends the run through Fail, which stops the timers and closes
    // the view.
    switch (FFile.Read(bytes)) {
    case dfNone:
        break;
    case dfFormat:
        Fail(formatError);
        return;
    case dfKind:
        Fail(formatError + QStringLiteral(".\n") + Tr("The source is not a valid source or web file."));
        return;
    case dfChecksum:
        Fail(Tr("Checksum failure in file:\n") + QuotedFileName());
        return;
    case dfTooLarge:
        Fail(formatError + QStringLiteral(".\n") +
             Tr("A download file holds at most %1 records.").arg(TDownloadFile::MaxRecords));
        return;
    }
    FView.SetVersions(FFile.SoftwareVersion, FFile.HardwareVersion);
    FView.SetProgress(0, FFile.LastRecord());
    FView.SetAction(Tr("Initiate download ..."));
    const QString question = Tr("You are about to start a download for the following data:\n\nSoftware: \"%1\"\n"
                                "using: \"%2\"\n\nContinue?")
                                 .arg(FFile.SoftwareVersion, FFile.HardwareVersion);
    // Declining stops the run without an error message and closes the dialog.
    if (!FView.Confirm(question)) {
        Stop();
        FView.Close();
        return;
    }
    FStep = stBegin;
    // Data blocks start at FirstImageRecord; the records before it are not sent as blocks.
    FCurrentRecord = TDownloadFile::FirstImageRecord;
    RunNext(1);
}

void TDownloadSequence::RunNext(int delayMs)
{
    FTimerDLSendNext->SetInterval(delayMs);
    FTimerDLSendNext->SetEnabled(true);
}

void TDownloadSequence::SendNext()
{
    // Both timers stop first, so the step runs once and SendAnswered re-arms the time-out from
    // now. The interval goes back to 1 ms after a longer wait.
    FTimerDLSendNext->SetEnabled(false);
    FTimerDLSendNext->SetInterval(1);
    FTimeout->SetEnabled(false);
    const bool modeA = FFile.Mode == dmA;
    switch (FStep) {
    case stIdle:
        break;
    case stBegin:
        // stBegin only resets the retries and the lamp; the announcement goes out 1 ms later in
        // its own call.
        FStep = stAnnounce;
        FRetries = Tries;
        SetLamp(LedBlue);
        RunNext(1);
        break;
    case stAnnounce:
        SendAnswered(Command(DownloadBytes::Announce) + FFile.Id);
        SetLamp(LedYellow);
        break;
    case stStart:
        SendAnswered(Command(modeA ? DownloadBytes::StartA : DownloadBytes::StartB) + FFile.Id + BigEndian(FFile.StartAddress) + BigEndian(FFile.EndAddress));
        SetLamp(LedCyan);
        break;
    case stData:
        // Once the last record is acknowledged, the data step turns into the finish step and falls
        // through, sending the finish command in the same call.
        if (FCurrentRecord <= FFile.LastRecord()) {
            SendBlock();
            break;
        }
        FView.SetRestTime(QStringLiteral("00:00"), false);
        FStep = stFinish;
        SetLamp(LedGreen);
        [[fallthrough]];
    case stFinish:
        // Acknowledged like every other message: a lost finish command would
        // restart the agent without the new software.
        SendAnswered(Command(modeA ? DownloadBytes::FinishA : DownloadBytes::FinishB));
        break;
    case stRestart:
        Restart();
        break;
    case stAbort:
        SetLamp(LedRed);
        Abort();
        break;
    }
}

bool TDownloadSequence::SendAnswered(const QByteArray& message)
{
    // Not taken by the link, it goes again when the time-out runs out.
    const bool sent = Send(message);
    // Only copies the link took count as sent, so no answer is expected for a refused one. The
    // time-out is armed either way.
    if (sent)
        FCopies.Sent(TTimeSource::Current().Now());
    FTimeout->SetEnabled(true);
    return sent;
}

void TDownloadSequence::SendBlock()
{
    const TDownloadRecord& record = FFile.Records[FCurrentRecord];
    // Progress moves only when the link took the block; a retry of the same record sets the same
    // position again.
    if (SendAnswered(Command(FFile.Mode == dmA ? DownloadBytes::BlockA : DownloadBytes::BlockB) + FFile.Id + BigEndian(record.Address) + record.Data)) {
        FPosition = FCurrentRecord;
        FView.SetProgress(FPosition, FFile.LastRecord());
    }
}

void TDownloadSequence::Restart()
{
    FStep = stIdle;
    // No answer is awaited here: no time-out is armed, and FTimerFinish ends the run after
    // FinishedDelay.
    Send(Command(DownloadBytes::Restart));
    FLink.Settings().StatusPanel1 = Tr("Restarting the system now ...");
    FLink.Settings().Changed();
    FTimerFinish->SetEnabled(true);
}

bool TDownloadSequence::Send(const QByteArray& message)
{
    FView.Trace(THexBin::BinToHex(message));
    return FLink.SendFrame(message);
}

void TDownloadSequence::HandleRxFrame(const QByteArray& message)
{
    // Frames shorter than two bytes, frames not starting with the answer byte, and every frame
    // after the run ended are dropped without a trace.
    if (!FRunning || message.size() < 2 || static_cast<quint8>(message[0]) != DownloadBytes::Answer)
        return;
    FView.Trace(THexBin::BinToHex(message));
    const auto code = static_cast<quint8>(message[1]);
    switch (code) {
    case DownloadBytes::Received:
    case DownloadBytes::Acknowledged:
    case DownloadBytes::Busy:
    case DownloadBytes::MemoryExceeded:
    case DownloadBytes::NoValidSoftware:
    case DownloadBytes::NotUnderstood:
    case DownloadBytes::AlreadyRunning:
    case DownloadBytes::NoStart:
        Answered(code);
        break;
    default:
        // Not an answer to the download: the time-out keeps running.
        break;
    }
}

void TDownloadSequence::Answered(quint8 code)
{
    // An answer FCopies cannot place against a sent copy is treated as doubled and never moves the
    // sequence.
    if (!FCopies.Count(FLink.Sending())) {
        DoubledAnswer();
        return;
    }
    // Measured from the newest copy and capped at AnswerHorizon (2*2*1000+500 = 4500 ms), so one
    // very late answer cannot stretch the UDP wait beyond the horizon.
    FRoundTrips.Add(qMin<qint64>(FCopies.NewestSent().msecsTo(TTimeSource::Current().Now()), AnswerHorizon));
    if (FCopies.Confirmed()) {
        // Another copy of the message just acknowledged, whatever it says:
        // once every copy has its answer, nothing more can come.
        if (FCopies.Unanswered() == 0)
            GoOnWhenSettled();
        return;
    }
    switch (code) {
    case DownloadBytes::Received:
    case DownloadBytes::Acknowledged:
        // Acknowledges decides whether a Received answer also counts in this step and on this
        // link.
        if (Acknowledges(code))
            Confirmed();
        break; // otherwise the time-out keeps running
    case DownloadBytes::Busy:
        Busy();
        break;
    case DownloadBytes::MemoryExceeded:
        Refused(Tr("Memory limit exceeded."));
        break;
    case DownloadBytes::NoValidSoftware:
        Refused(Tr("No valid software."));
        break;
    case DownloadBytes::NotUnderstood:
        Refused(Tr("Cannot interpret message."));
        break;
    case DownloadBytes::AlreadyRunning:
        SetLamp(LedRed);
        AbortWith(Tr("Download already running, try abort."));
        break;
    default: // NoStart
        // A repeated finish command finds the download taken by an earlier copy.
        if (FStep == stFinish && FCopies.Copies() > 1)
            Confirmed();
        else
            Refused(Tr("No Download start message found."));
        break;
    }
}

void TDownloadSequence::DoubledAnswer()
{
    // Every copy on the line has its answer: lost and late messages do not
    // do that, a network that doubles them does. Nothing was sent yet when
    // the answer belongs to something before the download.
    if (FDoubledAnswers || FCopies.Copies() == 0)
        return;
    // Reported once per run; Start clears the flag.
    FDoubledAnswers = true;
    FView.SetStatus(Tr("The network doubles messages: a doubled acknowledgement cannot always be told apart."));
}

bool TDownloadSequence::Acknowledges(quint8 code) const
{
    // Over UDP only 7E 01 lets the download go on; a serial agent may answer
    // 7E 00. The announcement takes either.
    return code == DownloadBytes::Acknowledged || FStep == stAnnounce || !FLink.UseIp();
}

void TDownloadSequence::Confirmed()
{
    // After Confirm, further answers to copies of this message take the confirmed branch of
    // Answered and are only counted.
    FTimeout->SetEnabled(false);
    FCopies.Confirm();
    FRetries = Tries;
    const QDateTime now = TTimeSource::Current().Now();
    qint64 delay = 1;
    switch (FStep) {
    case stAnnounce:
        FView.SetAction(Tr("Start download ..."));
        FStep = stStart;
        break;
    case stStart:
        FDataStart = now;
        FView.SetRestTime(QStringLiteral("??:??"), true);
        FView.SetAction(Tr("Download data ..."));
        FStep = stData;
        SetLamp(LedRed);
        // The first block waits FirstBlockDelay (200 ms) after the start command's
        // acknowledgement.
        delay = FirstBlockDelay;
        break;
    case stData:
        // The next SendNext sends the following record or, once past LastRecord, the finish
        // command.
        ++FCurrentRecord;
        break;
    default: // stFinish
        FStep = stRestart;
        delay = RestartDelay;
        break;
    }
    FGoOnAt = now.addMSecs(delay);
    // A serial line does not double frames; a network may.
    if (FLink.UseIp())
        FGoOnAt = qMax(FGoOnAt, FCopies.NewestSent().addMSecs(FRoundTrips.Longest() - LoopJitter));
    GoOnWhenSettled();
}

void TDownloadSequence::GoOnWhenSettled()
{
    QDateTime at = FGoOnAt;
    // While copies are unanswered, the next message waits until the newest copy is AnswerHorizon
    // (4500 ms) old; the delay is never below 1 ms.
    if (FCopies.Unanswered() > 0)
        at = qMax(at, FCopies.NewestSent().addMSecs(AnswerHorizon));
    RunNext(static_cast<int>(qMax<qint64>(1, TTimeSource::Current().Now().msecsTo(at))));
}

void TDownloadSequence::Busy()
{
    FTimeout->SetEnabled(false);
    FTimerFlash->SetEnabled(false);
    FTimerFlash->SetEnabled(true);
    SetLamp(LedYellow);
    FView.SetStatus(Tr("FLASH busy, I'll try again."));
    // The retries are refilled, so the agent can hold the download for as long as it keeps
    // answering busy.
    FRetries = Tries;
    FTimeout->SetEnabled(true); // the last message goes again when it fires
}

void TDownloadSequence::Refused(const QString& text)
{
    SetLamp(LedRed);
    Fail(text);
}

void TDownloadSequence::AnswerTimedOut()
{
    FTimeout->SetEnabled(false);
    // Ten sends in all: the first send plus nine resends, then the run aborts and DA is queued.
    if (--FRetries > 0) {
        SendNext(); // in the data step the same block again
        return;
    }
    AbortWith(Tr("Timeout, download aborted."));
}

void TDownloadSequence::Flash()
{
    if (FStep != stData)
        return;
    // The lamp alternates between gray and red every FlashInterval, and the rest time is
    // recomputed only on the red phase.
    if (FLamp != LedGray) {
        SetLamp(LedGray);
        return;
    }
    SetLamp(LedRed);
    const int maximum = FFile.LastRecord();
    // Estimated only once more than a twentieth of the records are sent, which also keeps
    // FPosition above zero. At 60 of 1000 records after 30000 ms, the rest is 30000*940/60 =
    // 470000 ms, shown as "07:50".
    if (FPosition * 20 > maximum) {
        const qint64 elapsed = FDataStart.msecsTo(TTimeSource::Current().Now());
        FView.SetRestTime(RestTimeText(elapsed * (maximum - FPosition) / FPosition), true);
    }
}

void TDownloadSequence::SetLamp(TLedBtnColor color)
{
    FLamp = color;
    FView.SetLamp(color);
}

void TDownloadSequence::Abort()
{
    // Does nothing after the run ended, so a lamp click then neither queues DA nor closes the view
    // again.
    if (!FRunning)
        return;
    Stop();
    FLink.SendQueue().Append(QStringLiteral("DA"));
    FView.Close();
}

void TDownloadSequence::AbortWith(const QString& error)
{
    Stop();
    // Unlike Fail, both aborts queue DA for the agent through the link's send queue.
    FLink.SendQueue().Append(QStringLiteral("DA"));
    FView.ShowError(error);
    FView.Close();
}

void TDownloadSequence::Fail(const QString& error)
{
    Stop();
    FView.ShowError(error);
    FView.Close();
}

void TDownloadSequence::Stop()
{
    // Every ending comes through here. Clearing FRunning also makes HandleRxFrame ignore any
    // answers still arriving.
    for (TTimer* timer : {FTimerDLStart, FTimerDLSendNext, FTimeout, FTimerFlash, FTimerFinish})
        timer->SetEnabled(false);
    FStep = stIdle;
    FRunning = false;
    if (FLink.LinkOpen())
        FLink.PollTimer().SetEnabled(true);
}
