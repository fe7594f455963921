// The operation-mode commands of the link head presenter and the two displays
// that report the unit's actual mode back into them.
#include "LinkHeadPresenter.h"

#include "LinkHead.h"
#include "Translation.h"

namespace {

using L = TLoopbackStatus;
using T = TTestModeStatus;

TModeButton ButtonOf(TOperationMode mode)
{
    // A mode's button is NormalOperation's button offset by the mode's index, so the buttons must
    // follow the modes in IndexOf order.
    return static_cast<TModeButton>(IndexOf(mode) + static_cast<int>(TModeButton::NormalOperation));
}

} // namespace

void TLinkHeadPresenter::Execute(TOperationMode mode)
{
    // Commands for a disabled mode, or with no head attached, are dropped without publishing.
    if (!FLinkHead || !FView.IsEnabled(mode))
        return;
    // Saved so that a request that goes nowhere can put the previous check back.
    const std::optional<TOperationMode> before = FView.Checked;
    // The command checks itself as it is chosen, as a radio item does.
    FView.Checked = mode;
    // Each helper returns true only when it actually asked the head for a mode.
    bool requested = false;
    switch (mode) {
    case TOperationMode::NormalOperation:
        requested = ExecuteNormalOperation();
        break;
    case TOperationMode::FarSideLoopback:
        requested = ExecuteLoopback(L::RemoteLoopback);
        break;
    case TOperationMode::NearSideLoopback:
        requested = ExecuteLoopback(L::LocalLoopback);
        break;
    case TOperationMode::TestMode:
        requested = ExecuteTestMode(T::TestMode);
        break;
    case TOperationMode::CableTest:
        requested = ExecuteTestMode(T::CableTestMode);
        break;
    case TOperationMode::ActiveSystemTest:
        requested = ExecuteTestMode(T::ActiveSystemTestMode);
        break;
    }
    // Nothing was asked for (declined, refused or pointless): the check goes
    // back to the mode the unit reports, which may have changed while asking.
    if (!requested && FLinkHead) {
        // The old check is restored first, then redrawn from the loopback and test mode the head
        // reports, which may check a different mode.
        FView.Checked = before;
        ShowLoopback();
        ShowTestMode();
    }
    // Always called; Publish itself drops a view that has not changed.
    Publish();
}

bool TLinkHeadPresenter::ExecuteNormalOperation()
{
    // Leaving a test comes first, by setting the test mode back to data. A loopback is lifted only
    // when no test runs. Plain data passthrough needs no request, and this path never asks for
    // confirmation.
    const TTestModeStatus& testMode = FLinkHead->GetTestMode();
    if (testMode.Is(T::TestMode) || testMode.Is(T::CableTestMode) || testMode.Is(T::ActiveSystemTestMode))
        return FLinkHead->SetTestMode(RequestedModes::TestMode(T::DataMode));
    const TLoopbackStatus& loopback = FLinkHead->GetLoopback();
    if (loopback.Is(L::RemoteLoopback) || loopback.Is(L::LocalLoopback))
        return FLinkHead->SetLoopback(RequestedModes::Loopback(L::DataPassthrough));
    return false;
}

bool TLinkHeadPresenter::ExecuteLoopback(qint32 loopback)
{
    // Refused when that loop is already in place, or while any test runs, because a loopback is
    // requested only from data mode.
    if (FLinkHead->GetLoopback().Is(loopback) || !FLinkHead->GetTestMode().Is(T::DataMode))
        return false;
    // Confirmation is asked only when leaving plain normal operation. Moving between two
    // non-normal modes goes ahead without asking.
    if (InPlainNormalOperation() && !ConfirmInterruption())
        return false;
    return FLinkHead->SetLoopback(RequestedModes::Loopback(loopback));
}

bool TLinkHeadPresenter::ExecuteTestMode(qint32 testMode)
{
    // A test mode already running is not asked for again. Any other request goes through the same
    // confirmation rule as a loopback.
    if (FLinkHead->GetTestMode().Is(testMode))
        return false;
    if (InPlainNormalOperation() && !ConfirmInterruption())
        return false;
    return FLinkHead->SetTestMode(RequestedModes::TestMode(testMode));
}

bool TLinkHeadPresenter::InPlainNormalOperation() const
{
    return FLinkHead->GetLoopback().Is(L::DataPassthrough) && FLinkHead->GetTestMode().Is(T::DataMode);
}

bool TLinkHeadPresenter::ConfirmInterruption()
{
    // Events keep coming while the operator is asked; the head may even be
    // taken away and freed meanwhile.
    const QPointer<TLinkHead> head = FLinkHead;
    // With this flag off, ShowLoopback and ShowTestMode no longer check Normal Operation. The mode
    // the operator just chose therefore stays checked while the question is open.
    FUpdateChecks = false;
    const int interval = head->GetUpdateInterval();
    // The interval is set to 0 for the question. The saved value goes back afterwards only to the
    // same head.
    head->SetUpdateInterval(0);
    // An unset callback counts as a refusal.
    const bool confirmed = OnConfirmInterruption && OnConfirmInterruption();
    FUpdateChecks = true;
    // Catches both a freed head, where the QPointer goes null, and a head swapped by SetLinkHead
    // during the question.
    const bool stillOurs = head && head == FLinkHead;
    if (stillOurs)
        head->SetUpdateInterval(interval);
    // A confirmation counts only when the head is still the one it was asked for.
    return confirmed && stillOurs;
}

void TLinkHeadPresenter::ShowLoopback()
{
    const TLoopbackStatus& loopback = FLinkHead->GetLoopback();
    const TTestModeStatus& testMode = FLinkHead->GetTestMode();
    TAlarm& alarm = FLinkHead->GetAlarms().LoopbackModes();
    FView.FiberLoopback = loopback.Is(L::LocalLoopback);
    FView.FreeSpaceLoopback = loopback.Is(L::LocalAirLoopback);
    FView.RemoteLoopback = loopback.Is(L::RemoteLoopback);

    // Normal Operation is checked only in passthrough with no test running, and only outside a
    // confirmation.
    if (loopback.Is(L::DataPassthrough)) {
        if (testMode.Is(T::DataMode) && FUpdateChecks)
            FView.Checked = TOperationMode::NormalOperation;
        // Cleared in any test mode too: the unit is no longer looped back.
        alarm.Clear(Tr("The link head is in Data Passthrough (non-loopback) Mode"));
    }
    // A cable test loops the fibre back and an active system test the far
    // side: those loopbacks belong to the test, whose alarm stands for them,
    // even when the head reported the loopback a poll before the test.
    const bool cableTestLoop = loopback.Is(L::LocalLoopback) && testMode.Is(T::CableTestMode);
    const bool systemTestLoop = loopback.Is(L::RemoteLoopback) && testMode.Is(T::ActiveSystemTestMode);
    if (cableTestLoop && alarm.IsActive())
        alarm.Clear(Tr("The link head is in Cable Test Mode"));
    if (systemTestLoop && alarm.IsActive())
        alarm.Clear(Tr("The link head is in Active System Test Mode"));
    // A local loopback outside a cable test checks Near Side Loopback and warns. The remote case
    // below does the same for Far Side Loopback.
    if (loopback.Is(L::LocalLoopback) && !cableTestLoop) {
        FView.Checked = TOperationMode::NearSideLoopback;
        alarm.RaiseWarning(Tr("The link head is in Local Loopback Mode"));
    }
    // The transition and local air loopback have no command of their own; they appear through the
    // indicators that PressedButton presses.
    FView.LoopbackTransitionEnabled = loopback.Is(L::LoopbackTransition);
    if (FView.LoopbackTransitionEnabled)
        alarm.RaiseWarning(Tr("The link head is in a Loopback Transition State"));
    if (loopback.Is(L::RemoteLoopback) && !systemTestLoop) {
        FView.Checked = TOperationMode::FarSideLoopback;
        alarm.RaiseWarning(Tr("The link head is in Remote Loopback Mode"));
    }
    FView.LocalAirLoopbackEnabled = loopback.Is(L::LocalAirLoopback);
    if (FView.LocalAirLoopbackEnabled)
        alarm.RaiseWarning(Tr("The link head is in Local Air Loopback Mode"));
    // Called after every loopback redraw, since the enabled commands are read from the head's
    // current state.
    EnableCommands();
}

void TLinkHeadPresenter::ShowTestMode()
{
    const TTestModeStatus& testMode = FLinkHead->GetTestMode();
    TAlarm& alarm = FLinkHead->GetAlarms().TestModes();
    // The caption and the result are enabled only when the result is available.
    const auto showResult = [this](const char* caption, const TTestResultStatus& result) {
        const bool known = !result.IsNotAvailable();
        FView.TestResultCaption = {Tr(caption), known};
        FView.TestResult = {result.GetText(), known};
    };
    // Plain Test Mode has no result of its own, so a fixed "Not Available" is shown, enabled.
    if (testMode.Is(T::TestMode)) {
        alarm.RaiseWarning(Tr("The link head is in Test Mode"));
        FView.Checked = TOperationMode::TestMode;
        FView.TestResultCaption = {Tr("Test Result: "), true};
        FView.TestResult = {Tr("Not Available"), true};
    } else if (testMode.Is(T::ActiveSystemTestMode)) {
        alarm.RaiseWarning(Tr("The link head is in Active System Test Mode"));
        FView.Checked = TOperationMode::ActiveSystemTest;
        showResult(TrNoop("Active System Test: "), FLinkHead->GetActiveSystemTestResult());
    } else if (testMode.Is(T::CableTestMode)) {
        alarm.RaiseWarning(Tr("The link head is in Cable Test Mode"));
        FView.Checked = TOperationMode::CableTest;
        showResult(TrNoop("Cable Test: "), FLinkHead->GetCableTestResult());
    } else {
        // Any status other than the three tests clears the test alarm. The check moves to Normal
        // Operation only in passthrough and outside a confirmation.
        alarm.Clear(Tr("The link head is no longer in Test Mode"));
        if (FLinkHead->GetLoopback().Is(L::DataPassthrough) && FUpdateChecks)
            FView.Checked = TOperationMode::NormalOperation;
        FView.TestResultCaption = {Tr("Not Testing"), false};
        FView.TestResult = {QString(), false};
    }
    EnableCommands();
}

void TLinkHeadPresenter::EnableCommands()
{
    const TLoopbackStatus& loopback = FLinkHead->GetLoopback();
    const auto enable = [this](TOperationMode mode, bool enabled) {
        FView.Enabled[static_cast<size_t>(IndexOf(mode))] = enabled;
    };
    // Normal Operation stays available in every known loopback except the transition and local air
    // loopback. Each other command follows the head's IsAllowed for the mode it would request.
    enable(TOperationMode::NormalOperation, !loopback.IsNotAvailable() && !loopback.Is(L::LoopbackTransition) &&
                                                !loopback.Is(L::LocalAirLoopback));
    enable(TOperationMode::FarSideLoopback, FLinkHead->IsAllowed(RequestedModes::Loopback(L::RemoteLoopback)));
    enable(TOperationMode::NearSideLoopback, FLinkHead->IsAllowed(RequestedModes::Loopback(L::LocalLoopback)));
    enable(TOperationMode::TestMode, FLinkHead->IsAllowed(RequestedModes::TestMode(T::TestMode)));
    enable(TOperationMode::CableTest, FLinkHead->IsAllowed(RequestedModes::TestMode(T::CableTestMode)));
    enable(TOperationMode::ActiveSystemTest, FLinkHead->IsAllowed(RequestedModes::TestMode(T::ActiveSystemTestMode)));

}

TModeButton TLinkHeadPresenter::PressedButton() const
{
    // The indicators share the buttons' group: one pressed shows the mode.
    if (FView.LoopbackTransitionEnabled)
        return TModeButton::LoopbackTransition;
    if (FView.LocalAirLoopbackEnabled)
        return TModeButton::LocalAirLoopback;
    // The checked command counts only after both indicators: the transition wins over local air
    // loopback. With nothing checked, no button is pressed.
    return FView.Checked ? ButtonOf(*FView.Checked) : TModeButton::None;
}
