#include "LinkHeadLogger.h"

#include "DataDirectory.h"
#include "LinkHead.h"
#include "LinkHeadLogStyle.h"
#include "LogErrors.h"
#include "LogFileNames.h"
#include "PackedLogOutput.h"
#include "Translation.h"

#include <QFile>

namespace {

// The data file and the output are created together: a file that cannot
// be opened goes again if it is still empty, so failed starts leave no gaps
// of empty files behind.
void StartFile(TLinkHeadLogger& logger, const QString& fileName)
{
    auto output = std::make_shared<TPackedLogOutput>(fileName);
    // The file was just created empty; appending writes the header into it
    // and can never cut off a file that somebody else filled meanwhile.
    output->SetOverwrite(false);
    output->SetShareMode(2);
    logger.SetOutput(output);
    output->Initialize(logger.GetStyle()->GetMetaData());
    try {
        logger.SetActive(true);
    } catch (const ELogError&) {
        if (QFile(fileName).size() == 0)
            QFile::remove(fileName);
        throw;
    }
}

} // namespace

void TFirstDelegate::LinkHeadEvent(const TLinkHeadEvent& event)
{
    TLinkHead* linkHead = Logger().GetLinkHead();
    if (!linkHead)
        return;
    StartFile(Logger(), ClaimFile(*linkHead));
    Logger().RestartTimer();
    // The file is open from here on: should the first reading fail, the
    // next ones still go into this file. This delegate ends here.
    auto opened = std::make_shared<TOpenedDelegate>(Logger(), linkHead->GetInputPower().IsOverloaded());
    Logger().SetDelegate(opened);
    Logger().Log(linkHead);
    opened->LinkHeadEvent(event);
}

QString TFirstDelegate::ClaimFile(const TLinkHead& linkHead) const
{
    // A head found anew holds an empty serial number until it has told it;
    // that counts as unknown, or its directory would end in " -".
    const TStringStatus& serialNumber = linkHead.GetSerialNumberStatus();
    const QString serialText = serialNumber.GetText();
    const bool known = !serialNumber.IsNotAvailable() && !serialText.trimmed().isEmpty();
    return LogFileNames::ClaimNextFile(
        LogFileNames::HeadDirectory(DataDirectory::Path(), linkHead.GetSubclass().GetText(),
                                    known ? std::optional(serialText) : std::nullopt));
}

void TOpenedDelegate::LinkHeadEvent(const TLinkHeadEvent& event)
{
    TLinkHead* linkHead = Logger().GetLinkHead();
    const int changed = event.CountSet();
    if (!linkHead || changed == 0)
        return;
    const bool overloaded = linkHead->GetInputPower().IsOverloaded();
    const bool overloadChanged = event.IsSet(TLinkHeadEvent::atInputPower) && overloaded != FOverloaded;
    if (changed == 1 && !overloadChanged)
        return;
    Logger().RestartTimer();
    FOverloaded = overloaded;
    Logger().Log(linkHead);
}

void TOpenedDelegate::ConnectionEvent(const TConnectionEvent& event)
{
    if (event.Kind != ceDeviceLost)
        return;
    TLinkHeadLogger& logger = Logger();
    // The logger drops this delegate first; the file closes after that, so
    // that a failing close still leaves the logger waiting for the next start.
    logger.SetDelegate(std::make_shared<TFirstDelegate>(logger));
    logger.StopTimer();
    logger.SetActive(false);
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

void TLinkHeadLogger::SetActive(bool active)
{
    if (IsActive() == active)
        return;
    try {
        TDefaultLogger::SetActive(active);
    } catch (...) {
        FTimer.SetEnabled(IsActive());
        throw;
    }
    FTimer.SetEnabled(IsActive());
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
    if (FLinkHead)
        Log(FLinkHead);
}

void TLinkHeadLogger::RestartTimer()
{
    FTimer.SetEnabled(false);
    FTimer.SetEnabled(true);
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
}
