#include "LinkHeadLogger.h"

#include "DataDirectory.h"
#include "LinkHead.h"
#include "LinkHead155.h"
#include "LinkHeadLogStyle.h"
#include "LogErrors.h"
#include "LogFileNames.h"
#include "PackedLogOutput.h"
#include "TimeSource.h"
#include "Translation.h"

#include <QFile>

#include <utility>

namespace {

// The 155 model reports a serial number with its identity reply; the other
// models never tell one.
bool IdentityKnown(TLinkHead& linkHead)
{
    if (!dynamic_cast<const T155LinkHeadState*>(linkHead.GetState().get()))
        return true;
    return !linkHead.GetFirmwareVersion().IsNotAvailable() || !linkHead.GetSerialNumberStatus().GetString().isEmpty();
}

// Every directory this head's files may be in, its own first.
QStringList DirectoriesOf(const TLinkHead& linkHead)
{
    const TStringStatus& serialNumber = linkHead.GetSerialNumberStatus();
    return LogFileNames::HeadDirectories(
        DataDirectory::Path(), linkHead.GetSubclass().GetText(),
        serialNumber.IsNotAvailable() ? std::nullopt : std::optional(serialNumber.GetText()));
}

} // namespace

void TFirstDelegate::LinkHeadEvent(const TLinkHeadEvent&)
{
    TLinkHead* linkHead = Logger().GetLinkHead();
    if (!linkHead)
        return;
    TLinkHeadLogger& logger = Logger();
    logger.SetDelegate(std::make_shared<TOpenedDelegate>(logger, linkHead->GetInputPower().IsOverloaded()));
    logger.Follow();
    // One reading of the state this status left; a second one of the same
    // state would only repeat it under the same time stamp.
    logger.Record();
}

void TOpenedDelegate::LinkHeadEvent(const TLinkHeadEvent& event)
{
    TLinkHead* linkHead = Logger().GetLinkHead();
    const int changed = event.CountSet();
    if (!linkHead || changed == 0)
        return;
    const bool overloaded = linkHead->GetInputPower().IsOverloaded();
    const bool overloadChanged = event.IsSet(TLinkHeadEvent::atInputPower) && overloaded != FOverloaded;
    if (changed == 1 && !overloadChanged) {
        // Readings that wait for the serial number go as soon as it is told.
        if (event.IsSet(TLinkHeadEvent::atIdentity))
            Logger().WriteWaiting();
        return;
    }
    FOverloaded = overloaded;
    Logger().RestartTimer();
    Logger().Record();
}

void TOpenedDelegate::ConnectionEvent(const TConnectionEvent& event)
{
    if (event.Kind != ceDeviceLost && event.Kind != ceClosed)
        return;
    TLinkHeadLogger& logger = Logger();
    logger.SetDelegate(std::make_shared<TFirstDelegate>(logger));
    logger.Unfollow();
}

TLinkHeadLogger::TLinkHeadLogger(TLinkHead* linkHead) : FLinkHead(linkHead)
{
    FTimer.SetEnabled(false);
    FTimer.SetInterval(IntervalMs);
    FTimer.SetOnTimer([this] { TimerTimer(); });
    FDelegate = std::make_shared<TFirstDelegate>(*this);
    SetStyle(std::make_shared<TTiny2LinkHeadLogStyle>(linkHead));
    if (linkHead)
        QObject::connect(linkHead, &QObject::destroyed, &FTimer, [this] { LinkHeadGone(); });
}

std::shared_ptr<TLinkHeadLogger> TLinkHeadLogger::Attach(TLinkHead& linkHead)
{
    auto logger = std::make_shared<TLinkHeadLogger>(&linkHead);
    linkHead.AddLinkHeadListener(logger);
    linkHead.AddConnectionListener(logger);
    return logger;
}

QString TLinkHeadLogger::GetDescription() const
{
    const QString title = Tr("Link Head Log");
    return GetOutput() ? title + QLatin1String(": ") + GetOutput()->GetDescription() : title;
}

void TLinkHeadLogger::LinkHeadEvent(const TLinkHeadEvent& event)
{
    // The delegate may replace itself; it stays alive for its call.
    const std::shared_ptr<TDelegate> delegate = FDelegate;
    delegate->LinkHeadEvent(event);
}

void TLinkHeadLogger::ConnectionEvent(const TConnectionEvent& event)
{
    const std::shared_ptr<TDelegate> delegate = FDelegate;
    delegate->ConnectionEvent(event);
}

void TLinkHeadLogger::TimerTimer()
{
    Record();
}

void TLinkHeadLogger::Follow()
{
    FFollowedSince = TTimeSource::Current().Now();
    FFollowing = true;
    RestartTimer();
}

void TLinkHeadLogger::Unfollow()
{
    FTimer.SetEnabled(false);
    // The identity cannot come any more: the head found next tells its own,
    // and it may be another head.
    FFollowing = false;
    WriteWaiting();
    try {
        SetActive(false);
    } catch (const ELogError& e) {
        Failed(e);
    }
}

void TLinkHeadLogger::Record()
{
    if (!FLinkHead)
        return;
    if (std::unique_ptr<TLogEntry> entry = GetStyle()->CreateEntry(FLinkHead)) {
        if (FWaiting.size() == MaxWaiting) {
            FWaiting.pop_front();
            ++FReadingsLost;
            ++FUntold;
        }
        FWaiting.push_back(std::move(entry));
    }
    WriteWaiting();
}

void TLinkHeadLogger::RestartTimer()
{
    FTimer.SetEnabled(false);
    FTimer.SetEnabled(true);
}

void TLinkHeadLogger::LinkClosing()
{
    if (FLinkHead)
        Unfollow();
    LoseWaiting();
}

void TLinkHeadLogger::WriteWaiting()
{
    try {
        WriteInFile();
    } catch (const ELogError& e) {
        Failed(e);
    }
}

void TLinkHeadLogger::WriteInFile()
{
    if (FWaiting.empty())
        return;
    if (!IsActive()) {
        if (!MayStartFile())
            return;
        StartFile();
    }
    while (!FWaiting.empty()) {
        GetOutput()->WriteEntry(FWaiting.front().get());
        FWaiting.pop_front();
        ++FRecordsWritten;
    }
    Recovered();
}

bool TLinkHeadLogger::MayStartFile() const
{
    return !FFollowing || IdentityKnown(*FLinkHead)
        || FFollowedSince.msecsTo(TTimeSource::Current().Now()) >= IdentityWaitMs;
}

void TLinkHeadLogger::StartFile()
{
    // The file is claimed empty, so no existing file is ever reused;
    // appending writes the header into it and can never cut off a file that
    // somebody else filled meanwhile.
    const QString fileName = LogFileNames::ClaimNextFile(DirectoriesOf(*FLinkHead));
    FFileName = fileName;
    auto output = std::make_shared<TPackedLogOutput>(fileName);
    output->SetOverwrite(false);
    output->SetShareMode(2);
    SetOutput(output);
    output->Initialize(GetStyle()->GetMetaData());
    try {
        SetActive(true);
    } catch (const ELogError&) {
        // Failed starts leave no gaps of empty files behind.
        if (QFile(fileName).size() == 0)
            QFile::remove(fileName);
        throw;
    }
}

void TLinkHeadLogger::Failed(const ELogError& error)
{
    ++FWriteFailures;
    if (FFailing)
        return;
    FFailing = true;
    if (onFailure)
        onFailure(Tr("The readings of this link head cannot be logged; they are kept and tried again "
                     "with the next reading.\n%1")
                      .arg(error.Message()));
}

void TLinkHeadLogger::Recovered()
{
    if (!FFailing)
        return;
    FFailing = false;
    if (onRecovery)
        onRecovery(Tr("The readings of this link head are logged again, into %1.").arg(FFileName));
    TellLost();
}

void TLinkHeadLogger::LoseWaiting()
{
    FReadingsLost += FWaiting.size();
    FUntold += FWaiting.size();
    FWaiting.clear();
    TellLost();
}

void TLinkHeadLogger::TellLost()
{
    if (FUntold == 0)
        return;
    const quint64 lost = std::exchange(FUntold, 0);
    if (onFailure)
        onFailure(Tr("Readings of this link head that could not be logged and are lost: %1").arg(lost));
}

void TLinkHeadLogger::LinkHeadGone()
{
    FTimer.SetEnabled(false);
    FDelegate = std::make_shared<TFirstDelegate>(*this);
    try {
        TDefaultLogger::SetActive(false);
    } catch (const ELogError& e) {
        // Called while the head is being destroyed, where nothing may leave.
        // Every record was written whole before; only the close failed.
        qWarning("%s", e.what());
    }
    // Without the head no file can be started for what still waits.
    LoseWaiting();
}
