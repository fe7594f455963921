/*
 * Turns one connection's events and its head's alarm changes into text lines, each headed by the
 * link's name. A found device may make the head through TConnectedHead; this link then also
 * listens to the head's alarms. A closed line is printed and handed to the reopener. The first
 * signal-path status gives the head to the presenter and stops head events here.
 * AlarmStatusChanged prints an alarm only when its level or message changes, and Close detaches
 * everything and releases head and connection.
 */
#include "HeadlessLink.h"

#include "Connection.h"
#include "LinkHead.h"
#include "LinkHeadPresenter.h"
#include "Translation.h"
#include "Transport.h"

namespace {

QString LevelName(quint8 level)
{
    // Any level other than the three named ones is printed as cleared.
    switch (level) {
    case alCritical:
        return Tr("critical");
    case alWarning:
        return Tr("warning");
    case alInformation:
        return Tr("information");
    default:
        return Tr("cleared");
    }
}

} // namespace

THeadlessLink::THeadlessLink(TConnection& connection, QString name, TPrinter print, TPrinter complain)
    : FHead(connection), FReopener(connection), FPresenter(std::make_unique<TLinkHeadPresenter>()),
      FName(std::move(name)), FPrint(std::move(print)), FComplain(complain ? std::move(complain) : FPrint)
{
    // Capturing this is enough here: the reopener is a member and does not outlive the link.
    FReopener.onFailed = [this](const QString& reason) {
        // The delay is printed in whole seconds by integer division.
        Print(Tr("%1; trying again in %2 s").arg(reason).arg(ReopenDelayMs / 1000));
    };
}

THeadlessLink::~THeadlessLink() = default;

std::shared_ptr<THeadlessLink> THeadlessLink::Follow(TConnection& connection, const QString& name, TPrinter print,
                                                     TPrinter complain)
{
    auto link = std::make_shared<THeadlessLink>(connection, name, std::move(print), std::move(complain));
    // Through WhileAlive the logger's handlers do nothing once the link is gone.
    link->FHead.onLogFailure = WhileAlive(link, &THeadlessLink::Complain);
    link->FHead.onLogRecovery = WhileAlive(link, &THeadlessLink::Print);
    connection.AddConnectionListener(link);
    return link;
}

void THeadlessLink::ConnectionEvent(const TConnectionEvent& event)
{
    switch (event.Kind) {
    case ceSearching: {
        const TConnection* connection = FHead.Connection();
        const TTransport* transport = connection ? connection->Transport() : nullptr;
        Print(Tr("Searching for a link head on %1").arg(transport ? transport->GetDisplayName() : QString()));
        break;
    }
    case ceDeviceFound:
        // The alarm listener is added only when this call made the head, so a head found again is
        // not subscribed twice.
        if (FHead.DeviceFound(event, shared_from_this()))
            FHead.Head()->GetAlarms().AddAlarmListener(shared_from_this());
        // A line is printed for every found device, whether it is a link head or not.
        Print(DescribeFound(event));
        break;
    case ceDeviceLost:
        Print(Tr("Link head lost; searching again"));
        break;
    case ceClosed:
        if (event.Reason.isEmpty())
            Print(Tr("Connection closed; opening it again in %1 s").arg(ReopenDelayMs / 1000));
        else
            Print(Tr("Connection closed (%1); opening it again in %2 s").arg(event.Reason).arg(ReopenDelayMs / 1000));
        FReopener.Schedule();
        break;
    default:
        break;
    }
}

QString THeadlessLink::DescribeFound(const TConnectionEvent& event) const
{
    if (const TLinkHead* head = FHead.Head())
        return Tr("Link head found: %1").arg(head->GetSubclass().GetText());
    return Tr("Device of class %1 found; it is not a link head").arg(event.DeviceClass);
}

void THeadlessLink::LinkHeadEvent(const TLinkHeadEvent& event)
{
    // Other head events are ignored, so this listener stays registered until the first signal-path
    // status.
    if (!event.ChangesASignalPath())
        return;
    FPresenter->SetLinkHead(FHead.Head());
    // After this the link hears no more head events, so this hand-over runs once. It then ends
    // with the logger placed behind the listeners.
    FHead.Head()->RemoveLinkHeadListener(this);
    FHead.LogBehindListeners();
}

void THeadlessLink::AlarmStatusChanged(const TAlarmStatusChangedEvent& event)
{
    const TAlarm& alarm = event.Alarm();
    // For example, a first report of alarm A as cleared is stored and not printed. A later warning
    // "x" prints "A warning: x", and repeating it prints nothing.
    auto printed = std::make_pair(alarm.Level(), alarm.Message());
    auto known = FPrinted.find(alarm.Identifier());
    if (known == FPrinted.end()) {
        // A first report that the alarm is clear is no change.
        FPrinted.insert(alarm.Identifier(), printed);
        if (alarm.Level() == alCleared)
            return;
    } else if (*known == printed) {
        return;
    } else {
        *known = printed;
    }
    Print(QStringLiteral("%1 %2: %3").arg(alarm.Identifier(), LevelName(alarm.Level()), alarm.Message()));
}

void THeadlessLink::Close()
{
    // Removing this listener from the connection may drop the last reference to this link.
    const auto keepAlive = shared_from_this(); // the connection's list may hold the last reference
    FReopener.Stop();
    FPresenter->SetLinkHead(nullptr);
    if (TConnection* connection = FHead.Connection())
        connection->RemoveConnectionListener(this);
    FHead.Release();
}

void THeadlessLink::Print(const QString& text) const
{
    FPrint(FName + QStringLiteral(": ") + text);
}

void THeadlessLink::Complain(const QString& text) const
{
    // simplified turns line breaks and runs of spaces into single spaces.
    FComplain(FName + QStringLiteral(": ") + text.simplified()); // one line
}
