#pragma once

#include "CloseAction.h"
#include "LinkHeadView.h"

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QSlider;
class QTabWidget;
class QToolButton;
class TAlarmGrid;
class TChartFrame;
class TLinkHead;
class TLinkHeadPresenter;
class TUnitPicture;

// The window of one link head: the unit picture with its arrows and small
// indicators, the Alarms, Thresholds, Test Modes, Identification and Graph
// tabs, and the Configure menu with the six operation-mode commands. It only
// shows what its presenter decides; the presenter follows the link head.
class TfrmFELinkhead : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmFELinkhead(QWidget* parent = nullptr);
    // A link head still attached loses its connection's activity.
    ~TfrmFELinkhead() override;

    // Attaches the head (not owned) or, with null, detaches it.
    void SetLinkHead(TLinkHead* linkHead);
    TLinkHead* LinkHead() const;

    // Runs when the window is asked to close; the main window installs it.
    TCloseHandler OnClose;

    // The Configure menu, merged into the main menu while the window is active.
    QMenu* ConfigureMenu() const { return FConfigureMenu; }
    QAction* CommandAction(TOperationMode mode) const { return FActions[static_cast<size_t>(IndexOf(mode))]; }
    TLinkHeadPresenter& Presenter() const { return *FPresenter; }
    TChartFrame& Graph() const { return *FGraph; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateCommands();
    QWidget* CreateAlarmsTab();
    QWidget* CreateThresholdsTab();
    QWidget* CreateTestModesTab();
    QWidget* CreateIdentificationTab();
    QWidget* CreateGraphTab();
    void Execute(TOperationMode mode);
    bool ConfirmServiceInterruption();
    void Render();
    void RenderThresholds(const TLinkHeadView& view);
    void RenderCommands(const TLinkHeadView& view);
    void RenderIdentification(const TLinkHeadView& view);

    TLinkHeadPresenter* FPresenter; // child
    QMenu* FConfigureMenu;
    std::array<QAction*, OperationModeCount> FActions{};
    // The six command buttons, then the local air and transition indicators.
    std::array<QToolButton*, 8> FModeButtons{};
    QLabel* lblTransportClass;
    TUnitPicture* panelGraphicImage;
    QTabWidget* pageControlLinkHead;
    TAlarmGrid* alarmGridLinkHead;
    QWidget* FBarsGroup;
    QWidget* FDbmGroup;
    QProgressBar* inputPowerBar;
    QProgressBar* gaugeInputPowerDbm;
    QLabel* lblThrBarVal;
    QLabel* lblThrDbmVal;
    QLabel* lblThrDbmMin;
    QLabel* lblThrDbmMax;
    QSlider* trackPowerWarning;
    QLabel* lblTestResultCaption;
    QLabel* lblTestResult;
    QLabel* lblSerialNumber;
    QLabel* lblFirmwareVersion;
    QLabel* lblBuildString;
    QLabel* lblFlashRevision;
    TChartFrame* FGraph;
};

// The size a link window's frame opens at: room for all five tabs side by side.
QSize LinkWindowFrameSize(const QMdiSubWindow& frame);
