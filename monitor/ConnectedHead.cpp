/*
 * Keeps one link head alive on a connection. DeviceFound makes the head once for a link-head
 * class, adding the follower first, then the logger, then the metrics when set; it also puts the
 * head in the device set for polling. LogBehindListeners moves the logger to the end of the head's
 * listeners. Release takes things apart in order and then frees the connection.
 */
#include "ConnectedHead.h"

#include "Connection.h"
#include "DeviceSet.h"
#include "LinkHead.h"
#include "LinkHeadLogger.h"
#include "LinkMetrics.h"

namespace {

constexpr int PollIntervalMs = 1000;

bool IsLinkHeadClass(qint32 deviceClass)
{
    // Classes 1 through 8 inclusive count as link heads; 0 or 9 do not.
    return deviceClass >= 1 && deviceClass <= 8;
}

} // namespace

bool TConnectedHead::DeviceFound(const TConnectionEvent& event, const std::shared_ptr<ILinkHeadListener>& follower)
{
    // A found device of class 0 leaves the head as it is: forgetting it would
    // leave it polling the line beside the next one made.
    if (!IsLinkHeadClass(event.DeviceClass) || !FConnection)
        return false;
    // A head found again after being lost reuses the existing head and logger, so this returns
    // false for it.
    const bool made = !FHead;
    if (made) {
        FHead = new TLinkHead;
        FHead->SetConnection(FConnection);
        FHead->AddLinkHeadListener(follower);
        FHead->ConnectionEvent(event);
        FLogger = TLinkHeadLogger::Attach(*FHead);
        FLogger->onFailure = onLogFailure;
        FLogger->onRecovery = onLogRecovery;
        if (FMetrics) {
            FMetrics->Follow(*FHead, FLogger);
            FHead->AddLinkHeadListener(FMetrics);
        }
    }
    // This is checked for new and reused heads alike, so a kept head missing from the device set
    // is added again and polled.
    if (!TDeviceSet::Instance().Contains(FHead)) {
        TDeviceSet::Instance().Add(FHead);
        FHead->SetUpdateInterval(PollIntervalMs);
    }
    return made;
}

void TConnectedHead::LogBehindListeners()
{
    if (!FHead || !FLogger)
        return;
    FHead->RemoveLinkHeadListener(FLogger.get());
    FHead->AddLinkHeadListener(FLogger);
}

void TConnectedHead::Release()
{
    if (TLinkHead* head = FHead) {
        // FHead is cleared before the teardown below, so Head() already reads null while the head
        // is being stopped.
        FHead = nullptr;
        head->SetUpdateInterval(0);
        head->Deactivate();
        head->SetConnection(nullptr);
        TDeviceSet::Instance().Remove(head);
        // The logger is told before the head is deleted, while the head still exists.
        if (FLogger)
            FLogger->LinkClosing();
        delete head;
    }
    FLogger.reset(); // its file went with the head
    // QPointer yields null once the connection has been destroyed, so a second call deletes
    // nothing.
    delete FConnection.data();
}
