// The five tabs of the link head window.
#include "LinkHeadWindow.h"

#include "AlarmGrid.h"
#include "ChartFrame.h"
#include "Translation.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "LinkHeadPresenter.h"

namespace {

// Makes a label with the given object name, owned by parent.
QLabel* NewLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Each gauge starts with a range of 0 to 10 and draws no percentage text.
QProgressBar* NewGauge(const char* name, QWidget* parent)
{
    auto* gauge = new QProgressBar(parent);
    gauge->setObjectName(QLatin1String(name));
    gauge->setTextVisible(false);
    gauge->setRange(0, 10);
    return gauge;
}

// A caption, a gauge with its bounds at either end, and the value and unit
// centred beneath it.
QWidget* NewPowerGroup(const QString& caption, const char* captionName, QProgressBar* gauge, QLabel* minimum,
                       QLabel* maximum, QLabel* value, QLabel* unit, QWidget* parent)
{
    auto* group = new QWidget(parent);
    auto* grid = new QGridLayout(group);
    grid->addWidget(NewLabel(caption, captionName, group), 0, 0, 1, 3);
    // The widgets made by the caller are reparented into the group, so hiding the group also hides
    // them.
    gauge->setParent(group);
    minimum->setParent(group);
    maximum->setParent(group);
    grid->addWidget(minimum, 1, 0);
    grid->addWidget(gauge, 1, 1);
    grid->addWidget(maximum, 1, 2);
    // The value and unit share one sub-widget with a stretch on either side, which centres them
    // under the gauge column.
    auto* below = new QWidget(group);
    auto* row = new QHBoxLayout(below);
    row->setContentsMargins(0, 0, 0, 0);
    value->setParent(below);
    unit->setParent(below);
    row->addStretch();
    row->addWidget(value);
    row->addWidget(unit);
    row->addStretch();
    grid->addWidget(below, 2, 1);
    // Only the gauge column stretches, so the bound labels keep their natural width.
    grid->setColumnStretch(1, 1);
    return group;
}

} // namespace

QWidget* TfrmFELinkhead::CreateAlarmsTab()
{
    // The tab is made without a parent; addTab in the constructor reparents it into the tab
    // widget.
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabAlarms"));
    alarmGridLinkHead = new TAlarmGrid(tab);
    alarmGridLinkHead->setObjectName(QStringLiteral("alarmGridLinkHead"));
    // The look is read, changed and written back as a whole, so any fields not set here keep their
    // values.
    TAlarmGridLook look = alarmGridLinkHead->Look();
    look.MessageCaption = Tr("Message");
    look.IdentifierCaption = Tr("Identifier");
    // Alarm levels reuse the red, yellow and blue state colours, with white or black text on top.
    look.CriticalColor = FixedColourOf(TStateColour::Red);
    look.CriticalTextColor = Qt::white;
    look.WarningColor = FixedColourOf(TStateColour::Yellow);
    look.WarningTextColor = Qt::black;
    look.InformationColor = FixedColourOf(TStateColour::Blue);
    look.InformationTextColor = Qt::white;
    alarmGridLinkHead->SetLook(look);
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(alarmGridLinkHead);
    return tab;
}

QWidget* TfrmFELinkhead::CreateThresholdsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabThresholds"));
    auto* layout = new QVBoxLayout(tab);

    inputPowerBar = NewGauge("inputPowerBar", tab);
    lblThrBarVal = NewLabel(QString(), "lblThrBarVal", tab);
    // The bar bounds are fixed labels reading 0 and 10, matching the gauge range. Only the value
    // label is kept as a member, because rendering rewrites its text.
    FBarsGroup = NewPowerGroup(Tr("Received Free-Space Signal:"), "lblReceivedPowerCaption", inputPowerBar,
                               NewLabel(QStringLiteral("0"), "lblThrBarMin", tab),
                               NewLabel(QStringLiteral("10"), "lblThrBarMax", tab), lblThrBarVal,
                               NewLabel(Tr("Bars"), "lblThrBarCaption", tab), tab);
    gaugeInputPowerDbm = NewGauge("gaugeInputPowerDbm", tab);
    lblThrDbmVal = NewLabel(QString(), "lblThrDbmVal", tab);
    // The dBm bounds are kept as members because their text comes from the view's DbmMinimum and
    // DbmMaximum, which a detached view sets to the translated min and max.
    lblThrDbmMin = NewLabel(QString(), "lblThrDbmMin", tab);
    lblThrDbmMax = NewLabel(QString(), "lblThrDbmMax", tab);
    FDbmGroup = NewPowerGroup(Tr("Received Free-Space Signal:"), "lblReceivedDbmCaption", gaugeInputPowerDbm,
                              lblThrDbmMin, lblThrDbmMax, lblThrDbmVal, NewLabel(Tr("dBm"), "lblThrDbmCaption", tab),
                              tab);
    layout->addWidget(FBarsGroup);
    layout->addWidget(FDbmGroup);

    auto* threshold = new QHBoxLayout;
    threshold->addWidget(NewLabel(Tr("Warning Threshold:"), "lblWarningTrackCaption", tab));
    trackPowerWarning = new QSlider(Qt::Horizontal, tab);
    trackPowerWarning->setObjectName(QStringLiteral("trackPowerWarning"));
    // The slider runs from 0 to 10 in steps of one and starts at 2, the same as the view's default
    // WarningThreshold.
    trackPowerWarning->setRange(0, 10);
    trackPowerWarning->setTickInterval(1);
    trackPowerWarning->setTickPosition(QSlider::TicksBelow);
    trackPowerWarning->setPageStep(1);
    trackPowerWarning->setValue(2);
    // Operator moves go straight to the presenter; RenderThresholds blocks this signal when it
    // writes the value back.
    connect(trackPowerWarning, &QSlider::valueChanged, FPresenter, &TLinkHeadPresenter::SetWarningThreshold);
    threshold->addWidget(trackPowerWarning, 1);
    layout->addLayout(threshold);
    layout->addStretch();
    return tab;
}

QWidget* TfrmFELinkhead::CreateTestModesTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabTestModes"));
    auto* layout = new QVBoxLayout(tab);
    auto* buttons = new QGridLayout;
    // The object names follow TOperationMode order and are indexed by IndexOf, like CommandTexts.
    const char* const names[] = {"spdbtnNormal",   "spdbtnRemoteLoopback", "spdbtnLocalLoopback",
                                 "spdbtnTestMode", "spdbtnCableTest",      "spdbtnActiveSystemTest"};
    for (TOperationMode mode : AllOperationModes) {
        QAction* action = CommandAction(mode);
        auto* button = new QToolButton(tab);
        button->setObjectName(QLatin1String(names[IndexOf(mode)]));
        // Each button copies the caption and tips of an action that already exists, which is why
        // the constructor calls CreateCommands first.
        button->setText(action->text());
        button->setToolTip(action->toolTip());
        button->setStatusTip(action->statusTip());
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A click runs the same Execute as the menu action, and Render then overwrites the check
        // state the click toggled.
        connect(button, &QToolButton::clicked, this, [this, mode] { Execute(mode); });
        FModeButtons[static_cast<size_t>(IndexOf(mode))] = button;
        // Two buttons per row: index 3, for example, lands at row 1, column 1, and the six
        // commands fill rows 0 to 2.
        buttons->addWidget(button, IndexOf(mode) / 2, IndexOf(mode) % 2);
    }
    // Indicators: they show a mode the operator cannot choose.
    const std::pair<const char*, const char*> indicators[] = {
        {"spdbtnLocalAirLoopback", TrNoop("Near-side Free-Space Loopback")},
        {"spdbtnLoopbackTransition", TrNoop("Loopback Transition")}};
    // The indicators fill slots 6 and 7 of FModeButtons, after the six commands, and sit on row 3
    // in columns 0 and 1.
    size_t index = OperationModeCount;
    for (const auto& [name, caption] : indicators) {
        auto* button = new QToolButton(tab);
        button->setObjectName(QLatin1String(name));
        button->setText(Tr(caption));
        button->setCheckable(true);
        // The indicators start disabled, and with WA_TransparentForMouseEvents and no focus they
        // cannot be clicked even when Render enables them. Only the view's Pressed checks them.
        button->setEnabled(false);
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 3, static_cast<int>(index - OperationModeCount));
        FModeButtons[index++] = button;
    }
    layout->addLayout(buttons);

    auto* panel = new QWidget(tab);
    panel->setObjectName(QStringLiteral("panelTestResult"));
    auto* result = new QHBoxLayout(panel);
    // The caption and the result start empty; Render fills them from the view's TestResultCaption
    // and TestResult.
    lblTestResultCaption = NewLabel(QString(), "lblTestResultCaption", panel);
    lblTestResult = NewLabel(QString(), "lblTestResult", panel);
    result->addWidget(lblTestResultCaption);
    result->addWidget(lblTestResult, 1);
    layout->addWidget(panel);
    layout->addStretch();
    return tab;
}

QWidget* TfrmFELinkhead::CreateIdentificationTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabIdentification"));
    auto* form = new QFormLayout(tab);
    lblSerialNumber = NewLabel(QString(), "lblSerialNumber", tab);
    lblFirmwareVersion = NewLabel(QString(), "lblFirmwareVersion", tab);
    lblBuildString = NewLabel(QString(), "lblBuildString", tab);
    lblFlashRevision = NewLabel(QString(), "lblFlashRevision", tab);
    form->addRow(Tr("Serial Number:"), lblSerialNumber);
    form->addRow(Tr("Firmware Version:"), lblFirmwareVersion);
    form->addRow(Tr("Build String:"), lblBuildString);
    form->addRow(Tr("Flash Revision:"), lblFlashRevision);
    // The firmware version is read but not shown.
    form->setRowVisible(lblFirmwareVersion, false);
    return tab;
}

QWidget* TfrmFELinkhead::CreateGraphTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabGraph"));
    FGraph = new TChartFrame(tab);
    FGraph->setObjectName(QStringLiteral("chartFrame"));
    FGraph->SetTitle(Tr("One-Day History: Input Power and Alarms"));
    // The presenter receives a pointer to the series added here, while Render only keeps the
    // frame's scale in step with the view.
    FPresenter->SetGraph(&FGraph->AddSeries());
    auto* layout = new QVBoxLayout(tab);
    layout->addWidget(FGraph);
    return tab;
}
