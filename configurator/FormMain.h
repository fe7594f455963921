#pragma once

#include "AgentSettings.h"
#include "Dialogs.h"
#include "SettingsPage.h"
#include "StartOptions.h"

#include <QMainWindow>
#include <QStyle>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QTabWidget;
class QToolButton;
class TAboutBoxDlg;
class TClockPage;
class TConfigStore;
class TDModule;
class TFormDL;
class TFormDebug;
class THelpBrowser;
class TPortPage;
class TTimer;
class TVerInfoRes;

// The configurator's main window: one page per group of agent settings.
// Showing a page empties its fields and queues the requests that read them
// again from the agent; store buttons queue the write commands. Without an
// open serial port and without UDP the Port page stays in front.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(const TVerInfoRes& version, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Vendor name and configurator name, e.g. "Corvane ZentrelPAC".
    static QString Caption();

    TAboutBoxDlg* About() const { return FAbout; }
    TDModule& DModule() const { return *FLink; }
    TFormDebug* FormDebug() const { return FDebug; }
    TFormDL* FormDL() const { return FDownload; }
    THelpBrowser* HelpBrowser() const { return FHelp; }
    TDialogs Dialogs;

    // Taken when the start-up timer runs.
    void SetStartOptions(const TStartOptions& options) { FStartOptions = options; }
    const QString& DownloadFile() const { return FDownloadFile; }
    bool DebugMode() const { return FDebugMode; }

    TAgentPage ShownPage() const;
    // Shows the page (the Port page instead while no link can be open) and
    // refreshes it.
    void ShowPage(TAgentPage page);
    // Refreshes the shown page: its fields emptied, its read requests queued
    // in place of whatever was still waiting, sent at once.
    void PageCtrlChange();
    int HelpContext() const;

private:
    void CreateMenus();
    void CreateToolBar();
    void CreatePages();
    void CreateStatusBar();
    QToolButton* AddToolButton(const QString& name, QStyle::StandardPixmap glyph, const QString& hint);
    void AddPage(TSettingsPage* page, const QString& caption, const QString& hint);
    bool PortPageRequired() const;
    void ShowCurrentPage(TAgentPage page);
    void ShowSettings();
    void StartTimerExpired();
    void SBPortOKClick();
    void SWDownload1Click();
    void ReadConfiguration();
    void StoreConfiguration();
    void ShowHelp(int context);
    // Runs an operator action; a failure ends it with an error box.
    void Guarded(const std::function<void()>& action);

    std::unique_ptr<TDModule> FLink;
    std::unique_ptr<TConfigStore> FConfigStore;
    TPageContext FContext;
    TAboutBoxDlg* FAbout;
    TFormDebug* FDebug;
    TFormDL* FDownload;
    THelpBrowser* FHelp = nullptr;
    QTabWidget* FPages = nullptr;
    TPortPage* FPortPage = nullptr;
    TClockPage* FClockPage = nullptr;
    std::vector<TSettingsPage*> FSettingsPages;
    QLabel* FStatusLink = nullptr;
    QLabel* FStatusMessage = nullptr;
    QAction* FFirmwareUpgrade = nullptr;
    QToolButton* FSwLoad = nullptr;
    TTimer* FStartTimer;
    TStartOptions FStartOptions;
    QString FDownloadFile;
    bool FDebugMode = false;
    bool FSwitchingPage = false;
};

// The texts of the configurator's about box, from the current vendor.
void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version);
