/*
 * The main window owns the link module, the configuration store, the dialogs and the settings
 * pages, and wires the link's window hooks back to its own page and error methods. Every page
 * switch goes through PageCtrlChange, which keeps the Port page in front while no link can be
 * open. It re-queues the new page's reads behind any pending writes and redraws all pages from the
 * shared settings. Start-up is deferred to a timer, so that the INI is read and the first page
 * refreshed only after construction. Operator actions that can fail run through Guarded, which
 * turns an Exception into an error box.
 */
#include "FormMain.h"

#include "AboutDlg.h"
#include "AgentFields.h"
#include "AgentPages.h"
#include "ClockPage.h"
#include "CommandQueue.h"
#include "ConfigStore.h"
#include "DModule.h"
#include "DownloadBytes.h"
#include "DevicePage.h"
#include "FormDL.h"
#include "FormDebug.h"
#include "FormPage.h"
#include "HelpBrowser.h"
#include "HelpTopics.h"
#include "PendingWrites.h"
#include "PortPage.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "Translation.h"
#include "TrapsPage.h"
#include "Vendorize.h"
#include "VerInfo.h"
#include "ZizPage.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Help contexts of the pages follow their order: Port is 2, ZIZ 9.
constexpr int FirstPageHelpContext = 2;
// Interval handed to the start-up timer, in the timer's own units.
constexpr int StartDelay = 10;

QString ConfigFilter()
{
    return Tr("Config (*.cfg);;All files (*)");
}

// A configuration can be read from beside the download files as well.
QString OpenConfigFilter()
{
    return Tr("Config (*.cfg);;Download files (*.td?);;All files (*)");
}

} // namespace

// The initialiser order follows the declaration order in the header. Dialogs is built before
// FLink, FLink before FConfigStore and FContext, and FDebug before FDownload, which takes
// references to both.
TFormMain::TFormMain(const TVerInfoRes& version, QWidget* parent)
    : QMainWindow(parent), Dialogs(TDialogs::Boxes(this)), FLink(std::make_unique<TDModule>()),
      FConfigStore(std::make_unique<TConfigStore>(*FLink)),
      FContext{*FLink, [this] { PageCtrlChange(); }, [this](const QString& text) { Dialogs.Error(text); }},
      FAbout(new TAboutBoxDlg(this)), FDebug(new TFormDebug(this)),
      FDownload(new TFormDL(*FLink, *FDebug, this)), FStartTimer(new TTimer(this))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(Caption());
    QApplication::setApplicationDisplayName(Caption());
    setMinimumSize(387, 243);
    CreateMenus();
    CreateToolBar();
    CreatePages();
    CreateStatusBar();
    FillAboutBox(*FAbout, version);

    // These hooks let the link module reach the window without depending on it; the destructor
    // clears them again.
    TAgentWindow& hooks = FLink->Window;
    hooks.ShownPage = [this] { return ShownPage(); };
    hooks.ShowPage = [this](TAgentPage page) { ShowPage(page); };
    hooks.ShowError = [this](const QString& text) { Dialogs.Error(text); };
    hooks.DebugLine = [this](const QString& line) { FDebug->AddToDebugBox(line); };
    FLink->Settings().OnChange = [this] { ShowSettings(); };
    FLink->SendQueue().OnChange = [this] { FPortPage->ShowQueues(); };
    // Choose's answer index maps onto the store's reply: 0 to read now, 1 to store anyway, and any
    // other index to cancel.
    FConfigStore->Ask = [this](const QString& question) {
        const int chosen = Dialogs.Choose(question, {Tr("Read now"), Tr("Store anyway"), Tr("Cancel")});
        return chosen == 0 ? ucReadNow : chosen == 1 ? ucStoreAnyway : ucCancel;
    };
    FConfigStore->ShowError = [this](const QString& text) { Dialogs.Error(text); };

    // Device is the first page shown. The link is not open yet, and PageCtrlChange is left to the
    // start-up timer.
    ShowCurrentPage(apDevice);
    ShowSettings();
    // Start-up waits for the window to show before it opens the link.
    FStartTimer->SetInterval(StartDelay);
    FStartTimer->SetOnTimer([this] { StartTimerExpired(); });
}

TFormMain::~TFormMain()
{
    // A download in progress and then the link go before the pages they report to.
    delete FDownload;
    FConfigStore.reset();
    // Clearing every callback that captures this keeps the link from calling into a half-destroyed
    // window while it is torn down.
    FLink->Settings().OnChange = nullptr;
    FLink->SendQueue().OnChange = nullptr;
    FLink->Window = {};
    FLink.reset();
}

QString TFormMain::Caption()
{
    return CurrentVendor().vendorName + QLatin1Char(' ') + CurrentVendor().managerPacName;
}

void TFormMain::CreateMenus()
{
    // The configurator loads no catalogues, so its texts stay English.
    QMenu* file = menuBar()->addMenu(Tr("&File"));
    file->addAction(Tr("&Read configuration"), this, &TFormMain::ReadConfiguration)
        ->setObjectName(QStringLiteral("ReadConfiguration1"));
    file->addAction(Tr("&Store configuration"), this, &TFormMain::StoreConfiguration)
        ->setObjectName(QStringLiteral("StoreConfiguration1"));
    file->addSeparator();
    FFirmwareUpgrade = file->addAction(Tr("Firmware Upgrade"), this, &TFormMain::SWDownload1Click);
    FFirmwareUpgrade->setObjectName(QStringLiteral("SWDownload1"));
    FFirmwareUpgrade->setStatusTip(Tr("Upgrades the Firm"));
    file->addSeparator();
    file->addAction(Tr("&Exit"), this, &QWidget::close)->setObjectName(QStringLiteral("Exit1"));

    struct TPageEntry {
        const char* Caption;
        const char* Name;
        TAgentPage Page;
    };
    // Captions are only marked here and translated when the action is added. Each entry is
    // captured by value, because the loop variable does not outlive the loop.
    const TPageEntry configuration[] = {
        {TrNoop("Communications Port"), "CfgPort", apPort},
        {TrNoop("Proxy Agent IP address"), "CfgIp", apIp},
        {TrNoop("SNMP names"), "CfgSnmp", apSnmp},
        {TrNoop("SNMP communities"), "CfgCommunities", apCommunities},
        {TrNoop("SNMP traps"), "CfgTraps", apTraps},
        {TrNoop("Date and Time"), "CfgClock", apClock},
        {TrNoop("ZIZ Description"), "CfgZiz", apZiz},
    };
    QMenu* pages = menuBar()->addMenu(Tr("Configuration"));
    for (const TPageEntry& entry : configuration)
        pages->addAction(Tr(entry.Caption), this, [this, entry] { ShowPage(entry.Page); })
            ->setObjectName(QLatin1String(entry.Name));
    QMenu* device = menuBar()->addMenu(Tr("Device"));
    device->addAction(Tr("Label"), this, [this] { ShowPage(apDevice); })->setObjectName(QStringLiteral("CfgDevice"));

    QMenu* help = menuBar()->addMenu(Tr("&Help"));
    QAction* contents = help->addAction(Tr("&Help (Alt-F1)"), this, [this] { ShowHelp(HelpTopics::Contents); });
    contents->setObjectName(QStringLiteral("Help2"));
    contents->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F1));
    help->addSeparator();
    help->addAction(Tr("&About"), this, [this] { FAbout->Execute(); })->setObjectName(QStringLiteral("About1"));
    // F1 explains the shown page.
    auto* pageHelp = new QAction(this);
    pageHelp->setShortcut(QKeySequence(Qt::Key_F1));
    connect(pageHelp, &QAction::triggered, this, [this] { ShowHelp(HelpContext()); });
    addAction(pageHelp);
}

QToolButton* TFormMain::AddToolButton(const QString& name, QStyle::StandardPixmap glyph, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(glyph));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

void TFormMain::CreateToolBar()
{
    QToolBar* tools = addToolBar(Tr("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar"));
    tools->setMovable(false);
    FSwLoad = AddToolButton(QStringLiteral("SBSwLoad"), QStyle::SP_ArrowDown, Tr("Firmware Upgrade"));
    connect(FSwLoad, &QToolButton::clicked, this, &TFormMain::SWDownload1Click);
    tools->addWidget(FSwLoad);
    QToolButton* open =
        AddToolButton(QStringLiteral("SBOpen"), QStyle::SP_DialogOpenButton, Tr("Read stored configuration file"));
    connect(open, &QToolButton::clicked, this, &TFormMain::ReadConfiguration);
    tools->addWidget(open);
    QToolButton* store =
        AddToolButton(QStringLiteral("SBStore"), QStyle::SP_DialogSaveButton, Tr("Store configuration to file"));
    connect(store, &QToolButton::clicked, this, &TFormMain::StoreConfiguration);
    tools->addWidget(store);
    QToolButton* config =
        AddToolButton(QStringLiteral("SBConfig"), QStyle::SP_ComputerIcon, Tr("Configure communications port"));
    connect(config, &QToolButton::clicked, this, [this] { ShowPage(apPort); });
    tools->addWidget(config);
    // The exit button keeps to the right edge.
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    QToolButton* exit = AddToolButton(QStringLiteral("SBExit"), QStyle::SP_DialogCloseButton, Tr("Exit program"));
    connect(exit, &QToolButton::clicked, this, &QWidget::close);
    tools->addWidget(exit);
}

void TFormMain::AddPage(TSettingsPage* page, const QString& caption, const QString& hint)
{
    // The tab widget takes the page as its child. FSettingsPages keeps the same order as the tabs,
    // because it is indexed by page number elsewhere.
    const int index = FPages->addTab(page, caption);
    FPages->setTabToolTip(index, hint);
    FSettingsPages.push_back(page);
}

void TFormMain::CreatePages()
{
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("PageCtrl"));
    FPages->setToolTip(Tr("Selects configuration and status categories"));
    FPortPage = new TPortPage(FContext);
    FClockPage = new TClockPage(FContext);
    // The tab order must match TAgentPage's order, because ShownPage and ShowCurrentPage convert
    // between tab index and page by plain cast. It must also match the help contexts, which count
    // from FirstPageHelpContext.
    AddPage(FPortPage, Tr("Port"), Tr("Configure the PC's interface to the Management Rack"));
    AddPage(new TDevicePage(FContext), Tr("Device"), Tr("Device ID and type"));
    AddPage(CreateIpPage(FContext), Tr("IP"), Tr("Configure the IP interface of the VerarUraz"));
    AddPage(CreateSnmpPage(FContext), Tr("SNMP"), Tr("SNMP string configuration"));
    AddPage(CreateCommunitiesPage(FContext), Tr("Communities"), Tr("Configure SNMP communities"));
    AddPage(new TTrapsPage(FContext), Tr("Traps"), Tr("Configure traps"));
    AddPage(FClockPage, Tr("Clock"), {});
    AddPage(new TZizPage(FContext), Tr("ZIZ"), {});
    connect(FPortPage->PortOk(), &QToolButton::clicked, this, &TFormMain::SBPortOKClick);
    // Each section connects to the FromCfg button of its own page. A page that several sections
    // map to gets one connection per section, so one click reads all of them.
    for (const TCfgSection section : AgentFields::AllSections)
        connect(FSettingsPages[AgentFields::PageOf(section)]->FromCfgButton(), &QToolButton::clicked, this,
                [this, section] { Guarded([this, section] { FLink->ReadFromCfg(section); }); });
    connect(FPages, &QTabWidget::currentChanged, this, [this] {
        // Switches made through ShowCurrentPage are skipped here. The code that makes them calls
        // PageCtrlChange itself, and only tab clicks by the operator should trigger it from this
        // signal.
        if (!FSwitchingPage)
            PageCtrlChange();
    });
    setCentralWidget(FPages);
}

void TFormMain::CreateStatusBar()
{
    FStatusLink = new QLabel(this);
    FStatusLink->setObjectName(QStringLiteral("StatusPanel0"));
    FStatusLink->setFixedWidth(100);
    FStatusLink->setAlignment(Qt::AlignCenter);
    FStatusMessage = new QLabel(this);
    FStatusMessage->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->addWidget(FStatusLink);
    statusBar()->addWidget(FStatusMessage, 1);
}

TAgentPage TFormMain::ShownPage() const
{
    return static_cast<TAgentPage>(FPages->currentIndex());
}

int TFormMain::HelpContext() const
{
    // Example: the Clock tab has index 6, giving help context 2 + 6 = 8.
    return FirstPageHelpContext + FPages->currentIndex();
}

void TFormMain::ShowCurrentPage(TAgentPage page)
{
    FSwitchingPage = true;
    FPages->setCurrentIndex(page);
    FSwitchingPage = false;
}

bool TFormMain::PortPageRequired() const
{
    const TTCDFramer& framer = FLink->APD();
    // The network port never needs the Port page. Any serial port does, while the framer is
    // inactive.
    return framer.ComNumber() != TDModule::IpNetPort && !framer.Active();
}

void TFormMain::ShowPage(TAgentPage page)
{
    ShowCurrentPage(page);
    PageCtrlChange();
}

void TFormMain::PageCtrlChange()
{
    if (PortPageRequired())
        ShowCurrentPage(apPort);
    const TAgentPage page = ShownPage();
    TCommandQueue& queue = FLink->SendQueue();
    // The writes are taken before Refresh, which replaces the queue with the new page's reads. On
    // the Port page they are not put back.
    const QStringList writes = PendingWrites(queue.Lines());
    AgentPages::Refresh(page, FLink->Settings(), queue);
    // What the operator stored still goes out, ahead of the new page's reads.
    if (page != apPort && !writes.isEmpty())
        queue.Replace(writes + queue.Lines());
    if (page == apPort)
        FPortPage->Refresh();
    // Leaving the Clock page stops the agent clock display, so it no longer ticks behind another
    // page.
    if (page != apClock && FClockPage->AgentClockShown())
        FClockPage->StopAgentClock();
    FLink->PollTimer().SetInterval(TDModule::AnswerInterval);
    ShowSettings();
}

void TFormMain::ShowSettings()
{
    // All pages are redrawn, not only the shown one, since they all read the same settings object.
    for (TSettingsPage* page : FSettingsPages)
        page->ShowSettings();
    const TAgentSettings& settings = FLink->Settings();
    FStatusLink->setText(settings.StatusPanel0);
    FStatusMessage->setText(settings.StatusPanel1);
    FFirmwareUpgrade->setEnabled(settings.FirmwareUpgradeEnabled);
    FSwLoad->setEnabled(settings.FirmwareUpgradeEnabled);
    for (TSettingsPage* page : FSettingsPages)
        if (QToolButton* fromCfg = page->FromCfgButton())
            fromCfg->setEnabled(settings.ReadFromCfgEnabled);
}

void TFormMain::StartTimerExpired()
{
    // The timer is needed only once. deleteLater is used instead of delete because this runs
    // inside the timer's own callback.
    FStartTimer->SetEnabled(false);
    FStartTimer->deleteLater();
    FDebugMode = FStartOptions.Debug;
    // A download file given at start-up replaces the remembered one only when it is not empty.
    if (!FStartOptions.DownloadFile.isEmpty())
        FDownloadFile = FStartOptions.DownloadFile;
    Guarded([this] { FLink->ReadFromIni(); });
    // If reading the INI already brought the Port page forward, it stays; otherwise start-up
    // always lands on Device.
    if (ShownPage() != apPort)
        ShowCurrentPage(apDevice);
    PageCtrlChange();
}

void TFormMain::SBPortOKClick()
{
    Guarded([this] { FLink->WriteToIni(); });
    // The OK button stays disabled after storing, until the port page enables it again.
    FPortPage->PortOk()->setEnabled(false);
}

void TFormMain::SWDownload1Click()
{
    // Whatever download the agent still runs is given up first.
    FLink->SendFrame(QByteArray(1, static_cast<char>(DownloadBytes::Abort)));
    // Polling pauses while the file dialog is open. It resumes only if the link is open.
    FLink->PollTimer().SetEnabled(false);
    const QString file = Dialogs.OpenFile(Tr("Open download file"), Tr("Download files (*.td?);;All files (*)"),
                                          FDownloadFile);
    FLink->PollTimer().SetEnabled(FLink->LinkOpen());
    // A cancelled dialog leaves the remembered download file unchanged.
    if (file.isEmpty())
        return;
    FDownloadFile = file;
    FDownload->Begin(file, FDebugMode);
}

void TFormMain::ReadConfiguration()
{
    const QString file = Dialogs.OpenFile(Tr("Open configuration file"), OpenConfigFilter(), FLink->CfgFileName());
    if (!file.isEmpty())
        Guarded([this, &file] { FLink->ReadConfiguration(file); });
}

void TFormMain::StoreConfiguration()
{
    const QString file = Dialogs.SaveFile(Tr("Save configuration to ..."), ConfigFilter(), FLink->CfgFileName());
    if (!file.isEmpty())
        FConfigStore->Store(file);
}

void TFormMain::ShowHelp(int context)
{
    if (!FHelp)
        FHelp = new THelpBrowser(HelpTopics::Book(), this);
    FHelp->ShowTopic(context);
}

void TFormMain::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& failure) {
        // Only Exception is caught here; any other exception still propagates to the caller.
        Dialogs.Error(failure.Message());
    }
}

void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version)
{
    const TVendorLoader& vendor = CurrentVendor();
    box.ProductName = vendor.managerPacName;
    box.Version = version.ProductVersion();
    box.Copyright = vendor.copyright;
    box.Comments = vendor.managerName + Tr(" Proxy Agent Configurator");
}
