/*
 * Builds the link head window's widgets and Configure commands, then keeps them in step with a
 * presenter that holds the view data. Each Changed signal from the presenter, and each command the
 * operator runs, calls Render. Render pushes the current TLinkHeadView into the unit picture, the
 * tabs, the actions and the mode buttons. The six commands exist twice, as checkable menu actions
 * and as Test Modes buttons, and both go through Execute. The constructor must build the commands
 * before the tabs, because the Test Modes tab copies its texts from the actions.
 */
#include "LinkHeadWindow.h"

#include "AlarmGrid.h"
#include "ChartFrame.h"
#include "Connection.h"
#include "LinkHeadPresenter.h"
#include "MessageForm.h"
#include "Translation.h"
#include "UnitPicture.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Untranslated texts of one command: the object name, the menu caption with its accelerator, the
// tooltip and the status-bar hint. Tr translates them when the action is made.
struct TCommandText {
    const char* name;
    const char* caption;
    const char* shortHint;
    const char* longHint;
};

// In the order of TOperationMode.
const TCommandText CommandTexts[OperationModeCount] = {
    {"ConfigureNormalOperation", TrNoop("N&ormal Operation"), TrNoop("Normal Operation"),
     TrNoop("Return to Normal Operation")},
    {"ConfigureFarSideFreeSpaceLoopback", TrNoop("&Far-side Free-Space Loopback"), TrNoop("Far Side Loop"),
     TrNoop("Set Far-Side Free-Space Loopback")},
    {"ConfigureNearSideFiberLoopback", TrNoop("&Near-side Fiber Loopback"), TrNoop("Near Side Loop"),
     TrNoop("Set Near-Side Fiber Loopback")},
    {"ConfigureTestMode", TrNoop("&Test Mode"), TrNoop("Test Mode"), TrNoop("Set Test Mode")},
    {"ConfigureCableTest", TrNoop("&CableTest"), TrNoop("Cable Test"), TrNoop("Perform a Cable Test")},
    {"ConfigureActiveSystemTest", TrNoop("&Active System Test"), TrNoop("Active Test"),
     TrNoop("Perform an Active System Test")},
};

} // namespace

TfrmFELinkhead::TfrmFELinkhead(QWidget* parent) : QMainWindow(parent), FPresenter(new TLinkHeadPresenter(this))
{
    setObjectName(QStringLiteral("frmFELinkhead"));
    setWindowTitle(Tr("FSO Link"));
    // With WA_DeleteOnClose off, a close does not delete the window, so what follows a close is
    // left to HandleClose and OnClose.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // This must run before the tabs are made, because CreateTestModesTab reads each action's
    // caption and tips through CommandAction.
    CreateCommands();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    lblTransportClass = new QLabel(central);
    lblTransportClass->setObjectName(QStringLiteral("lblTransportClass"));
    layout->addWidget(lblTransportClass);
    panelGraphicImage = new TUnitPicture(central);
    layout->addWidget(panelGraphicImage, 0, Qt::AlignHCenter);
    pageControlLinkHead = new QTabWidget(central);
    pageControlLinkHead->setObjectName(QStringLiteral("pageControlLinkHead"));
    pageControlLinkHead->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; }"));
    pageControlLinkHead->addTab(CreateAlarmsTab(), Tr("Alarms"));
    pageControlLinkHead->addTab(CreateThresholdsTab(), Tr("Thresholds"));
    pageControlLinkHead->addTab(CreateTestModesTab(), Tr("Test Modes"));
    pageControlLinkHead->addTab(CreateIdentificationTab(), Tr("Identification"));
    pageControlLinkHead->addTab(CreateGraphTab(), Tr("Graph"));
    layout->addWidget(pageControlLinkHead, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    // The presenter calls back here when it needs the operator's consent; the answer from the
    // message box becomes the callback's result.
    FPresenter->OnConfirmInterruption = [this] { return ConfirmServiceInterruption(); };
    connect(FPresenter, &TLinkHeadPresenter::Changed, this, &TfrmFELinkhead::Render);
    // One render up front, so the widgets show the presenter's initial view before any Changed
    // signal arrives.
    Render();
}

TfrmFELinkhead::~TfrmFELinkhead()
{
    // The alarm grid lets go of the alarm list before the presenter lets go of the head.
    alarmGridLinkHead->SetAlarms(nullptr);
    // With no head attached, only the grid is touched; otherwise the head's connection, if it has
    // one, is made inactive before the head is detached.
    if (TLinkHead* head = LinkHead()) {
        if (TConnection* connection = head->GetConnection())
            connection->SetActive(false);
        FPresenter->SetLinkHead(nullptr);
    }
}

void TfrmFELinkhead::CreateCommands()
{
    FConfigureMenu = new QMenu(Tr("&Configure"), this);
    FConfigureMenu->setObjectName(QStringLiteral("Configure"));
    auto* group = new QActionGroup(this);
    // ExclusiveOptional allows at most one checked command but also allows none, which matches a
    // view whose Checked is empty.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (TOperationMode mode : AllOperationModes) {
        const TCommandText& text = CommandTexts[IndexOf(mode)];
        auto* action = new QAction(Tr(text.caption), this);
        action->setObjectName(QLatin1String(text.name));
        action->setCheckable(true);
        action->setToolTip(Tr(text.shortHint));
        action->setStatusTip(Tr(text.longHint));
        // Every command starts disabled, and RenderCommands enables the ones the view allows.
        action->setEnabled(false);
        group->addAction(action);
        FConfigureMenu->addAction(action);
        // The mode is captured by value, so each action runs its own command.
        connect(action, &QAction::triggered, this, [this, mode] { Execute(mode); });
        FActions[static_cast<size_t>(IndexOf(mode))] = action;
    }
    // The main window shows the menu in its own bar while this window is active.
    QToolBar* tools = addToolBar(Tr("Operation"));
    tools->setObjectName(QStringLiteral("ToolBar"));
    // Of the six commands, only Normal Operation gets a toolbar button.
    tools->addAction(CommandAction(TOperationMode::NormalOperation));
}

void TfrmFELinkhead::SetLinkHead(TLinkHead* linkHead)
{
    FPresenter->SetLinkHead(linkHead);
    // The grid gets the new head's alarm list, or null when detaching, so it cannot keep showing
    // an earlier head's alarms.
    alarmGridLinkHead->SetAlarms(linkHead ? &linkHead->GetAlarms() : nullptr);
    // Render right away so the widgets show the view that follows the new head.
    Render();
}

TLinkHead* TfrmFELinkhead::LinkHead() const
{
    return FPresenter->LinkHead();
}

void TfrmFELinkhead::closeEvent(QCloseEvent* event)
{
    HandleClose(*this, *event, OnClose);
}

void TfrmFELinkhead::Execute(TOperationMode mode)
{
    FPresenter->Execute(mode);
    // A click toggles the check itself; show again what the presenter holds.
    Render();
}

bool TfrmFELinkhead::ConfirmServiceInterruption()
{
    const auto box = CreateMessageForm(
        Tr("This action WILL interrupt any user traffic service on this link. Do you want to continue?"), mtWarning,
        mbOK | mbCancel);
    box->setWindowTitle(Tr("Confirm Service Interruption"));
    box->setObjectName(QStringLiteral("ConfirmServiceInterruption"));
    // Only OK counts as consent; Cancel, or closing the box, returns false.
    return box->exec() == mrOk;
}

void TfrmFELinkhead::Render()
{
    const TLinkHeadView& view = FPresenter->View();
    lblTransportClass->setText(view.TransportClass);
    panelGraphicImage->Render(view);
    RenderThresholds(view);
    RenderCommands(view);
    RenderIdentification(view);
    // The chart scale is set only when it differs, so an unchanged scale is not applied again on
    // every render.
    if (!(FGraph->Scale() == view.Scale))
        FGraph->SetScale(view.Scale);
}

void TfrmFELinkhead::RenderCommands(const TLinkHeadView& view)
{
    for (TOperationMode mode : AllOperationModes) {
        QAction* action = CommandAction(mode);
        action->setEnabled(view.IsEnabled(mode));
        // Comparing the optional with a mode is true only when it holds that mode, so an empty
        // Checked unchecks every action.
        action->setChecked(view.Checked == mode);
    }
    for (size_t index = 0; index < FModeButtons.size(); ++index) {
        QToolButton* button = FModeButtons[index];
        // None takes value 0, so button index i maps to TModeButton value i+1: index 0 is
        // NormalOperation, index 6 is LocalAirLoopback and index 7 is LoopbackTransition.
        const auto which = static_cast<TModeButton>(index + static_cast<size_t>(TModeButton::NormalOperation));
        button->setChecked(view.Pressed == which);
        // The two indicators take their own flags. Each command button shares its command's
        // enablement, with the index cast straight to TOperationMode.
        if (which == TModeButton::LocalAirLoopback)
            button->setEnabled(view.LocalAirLoopbackEnabled);
        else if (which == TModeButton::LoopbackTransition)
            button->setEnabled(view.LoopbackTransitionEnabled);
        else
            button->setEnabled(view.IsEnabled(static_cast<TOperationMode>(index)));
    }
    RenderLabel(*lblTestResultCaption, view.TestResultCaption);
    RenderLabel(*lblTestResult, view.TestResult);
}

void TfrmFELinkhead::RenderThresholds(const TLinkHeadView& view)
{
    FBarsGroup->setVisible(view.ShowBars);
    FDbmGroup->setVisible(view.ShowDbm);
    RenderGauge(*inputPowerBar, view.InputPowerBars);
    RenderGauge(*gaugeInputPowerDbm, view.InputPowerDbm);
    RenderLabel(*lblThrBarVal, view.BarValue);
    RenderLabel(*lblThrDbmVal, view.DbmValue);
    lblThrDbmMin->setText(view.DbmMinimum);
    lblThrDbmMax->setText(view.DbmMaximum);
    // The blocker keeps valueChanged from reaching SetWarningThreshold, so setting the presenter's
    // own value is not echoed back as an operator change.
    const QSignalBlocker quiet(trackPowerWarning);
    trackPowerWarning->setValue(view.WarningThreshold);
}

void TfrmFELinkhead::RenderIdentification(const TLinkHeadView& view)
{
    RenderLabel(*lblSerialNumber, view.SerialNumber);
    RenderLabel(*lblFirmwareVersion, view.FirmwareVersion);
    RenderLabel(*lblBuildString, view.BuildString);
    RenderLabel(*lblFlashRevision, view.FlashRevision);
}

QSize LinkWindowFrameSize(const QMdiSubWindow& frame)
{
    // The frame opens at no less than 580 by 560, however small its own size hint is.
    return frame.sizeHint().expandedTo(QSize(580, 560));
}
