/*
 * Builds the monitor's main window and routes its work: the menu and tool bar actions open link
 * heads through OpenConnection, chart data files through ShowHistory, and arrange the MDI
 * sub-windows. Each opened connection gets a listener, a name from FLinkNames and, when a metrics
 * list has been set, metrics that follow it. FListeners keeps the listeners only as weak pointers.
 * The active sub-window decides which Configure menu joins the menu bar and which help topic F1
 * shows. Closing or destroying the window closes every link still open.
 */
#include "MainWindow.h"

#include "AboutDlg.h"
#include "ChartForm.h"
#include "Connection.h"
#include "ConnectionDialog.h"
#include "CustomListener.h"
#include "LinkMetrics.h"
#include "DataDirectory.h"
#include "HelpTopics.h"
#include "LinkHeadWindow.h"
#include "MdiArrangement.h"
#include "Translation.h"
#include "VerInfo.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Settings key under which closeEvent saves the window geometry and the constructor restores it.
const auto PlaceKey = QStringLiteral("MainWindow/Geometry");

// A hint is "short|long": the short part is the tool tip, the long part goes
// to the status bar. A hint without a bar is both.
void SetHint(QAction* action, const QString& hint)
{
    // Example: "Close|Close current file" gives the tool tip "Close" and the status tip "Close
    // current file"; with no bar indexOf gives -1, and left(-1) returns the whole string, so both
    // tips are the whole hint.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    action->setToolTip(hint.left(bar));
    action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QAction* NewAction(QObject* owner, const char* name, const QString& caption, const QString& hint,
                   const QKeySequence& shortcut = {})
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    SetHint(action, hint);
    action->setShortcut(shortcut);
    return action;
}

// The files and folders of a drop; none when anything else is dropped.
QStringList LocalFilesOf(const QMimeData& data)
{
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        // One URL that is not a local file rejects the whole drop, so dragEnterEvent refuses it
        // and dropEvent ignores it.
        if (!url.isLocalFile())
            return {};
        paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

TfrmMain::TfrmMain(const TVerInfoRes& version, QWidget* parent)
    : QMainWindow(parent), FMdiArea(new QMdiArea(this)), dlgAboutBox(new TAboutBoxDlg(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setCentralWidget(FMdiArea);
    setAcceptDrops(true);
    setWindowTitle(Caption());
    QApplication::setApplicationDisplayName(Caption());
    // Calling statusBar creates the bar, so the actions' status tips have somewhere to show.
    statusBar();
    // The menus and the tool bar built next add these actions, so the actions must exist first.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    // Each activation swaps the merged Configure menu, which is inserted before FDataMenu, so
    // CreateMenus must have run.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::MergeMenuOf);

    dlgAboutBox->Position = TAboutBoxDlg::poOwnerFormCenter;
    FillAboutBox(*dlgAboutBox, version);
    // The opening size fits one link window; a saved geometry, when there is one, replaces it, and
    // an empty one changes nothing.
    resize(OpeningSize());
    restoreGeometry(QSettings().value(PlaceKey).toByteArray());
}

TfrmMain::~TfrmMain()
{
    // The area reports activations while it is taken down with this window.
    FMdiArea->disconnect(this);
    // Covers a window destroyed without a close event; after closeEvent, FListeners is already
    // empty and this does nothing.
    CloseAllLinks();
}

QString TfrmMain::Caption()
{
    // The window title, the application display name and the about box all take this one string.
    return VendorTr("Corvane") + QLatin1Char(' ') + VendorTr("ZentrelPC");
}

void TfrmMain::CreateActions()
{
    FileNew1 = NewAction(this, "FileNew1", Tr("&New LinkHead"), Tr("New LinkHead|Connect to a new linkhead"),
                         QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(FileNew1, &QAction::triggered, this, &TfrmMain::NewLinkHead);
    FileClose1 = NewAction(this, "FileClose1", Tr("&Close"), Tr("Close|Close current file"));
    // Close acts on whichever sub-window is active, link window or chart alike.
    connect(FileClose1, &QAction::triggered, FMdiArea, &QMdiArea::closeActiveSubWindow);
    FileExit1 = NewAction(this, "FileExit1", Tr("E&xit"), Tr("Exit|Exit application"));
    connect(FileExit1, &QAction::triggered, this, &QWidget::close);

    WindowCascade1 = NewAction(this, "WindowCascade1", Tr("&Cascade"), Tr("Cascade"));
    connect(WindowCascade1, &QAction::triggered, FMdiArea, &QMdiArea::cascadeSubWindows);
    WindowTileHorizontal1 = NewAction(this, "WindowTileHorizontal1", Tr("Tile &Horizontally"), Tr("Tile Horizontally"));
    connect(WindowTileHorizontal1, &QAction::triggered, this, [this] { MdiArrangement::TileHorizontally(*FMdiArea); });
    WindowTileVertical1 = NewAction(this, "WindowTileVertical1", Tr("Tile &Vertically"), Tr("Tile Vertically"));
    connect(WindowTileVertical1, &QAction::triggered, this, [this] { MdiArrangement::TileVertically(*FMdiArea); });
    WindowMinimizeAll1 = NewAction(this, "WindowMinimizeAll1", Tr("&Minimize All"), Tr("Minimize All"));
    connect(WindowMinimizeAll1, &QAction::triggered, this, [this] { MdiArrangement::MinimizeAll(*FMdiArea); });
    WindowArrangeAll1 = NewAction(this, "WindowArrangeAll1", Tr("&Arrange All"), Tr("Arrange All"));
    connect(WindowArrangeAll1, &QAction::triggered, this, [this] { MdiArrangement::ArrangeIcons(*FMdiArea); });

    HelpContents1 = NewAction(this, "HelpContents1", Tr("&Contents"), Tr("Help Contents"));
    connect(HelpContents1, &QAction::triggered, this, [this] { ShowHelpTopic(this, HelpTopics::Contents); });
    // F1 is a window-wide shortcut, so its topic is chosen at the moment it is pressed, from the
    // active sub-window.
    auto* contextHelp = new QShortcut(QKeySequence::HelpContents, this);
    connect(contextHelp, &QShortcut::activated, this, [this] { ShowHelpTopic(this, ActiveHelpTopic()); });
    HelpAbout1 = NewAction(this, "HelpAbout1", Tr("&About..."),
                           Tr("About|Displays program information, version number and copyright"));
    connect(HelpAbout1, &QAction::triggered, this, [this] { dlgAboutBox->Execute(); });

    DataVisualizeAction = NewAction(this, "DataVisualizeAction", Tr("&Visualize..."), QString());
    connect(DataVisualizeAction, &QAction::triggered, this, &TfrmMain::Visualize);
    DataHistoryAction = NewAction(this, "DataHistoryAction", Tr("Open a link head's &history..."),
                                  Tr("All data files of one link head on one time axis"));
    connect(DataHistoryAction, &QAction::triggered, this, &TfrmMain::VisualizeHistory);
}

void TfrmMain::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(Tr("&File"));
    file->setStatusTip(Tr("File related commands"));
    file->addActions({FileNew1, FileClose1});
    file->addSeparator();
    file->addAction(FileExit1);

    // The Data menu's action is kept as the place before which an active link window's Configure
    // menu is inserted.
    FDataMenu = menuBar()->addMenu(Tr("&Data"))->menuAction();
    FDataMenu->menu()->addActions({DataVisualizeAction, DataHistoryAction});

    FWindowMenu = menuBar()->addMenu(Tr("&Window"));
    FWindowMenu->setStatusTip(Tr("Window related commands"));
    // The list is rebuilt each time the menu opens, so titles and the check mark match the windows
    // as they are; the call below fills it once at start as well.
    connect(FWindowMenu, &QMenu::aboutToShow, this, &TfrmMain::FillWindowMenu);
    FillWindowMenu();

    QMenu* help = menuBar()->addMenu(Tr("&Help"));
    help->setStatusTip(Tr("Help topics"));
    help->addActions({HelpContents1, HelpAbout1});
}

void TfrmMain::CreateToolBar()
{
    QToolBar* tools = addToolBar(Tr("Tools"));
    tools->setObjectName(QStringLiteral("ToolBar1"));
    tools->addAction(FileNew1);
    tools->addSeparator();
    tools->addActions({WindowCascade1, WindowTileHorizontal1, WindowTileVertical1});
    tools->addSeparator();
    tools->addAction(HelpContents1);
}

void TfrmMain::FillWindowMenu()
{
    // clear deletes the numbered items the menu created on the last fill, but only removes the
    // arrange actions, which this window owns, so they can be added again.
    FWindowMenu->clear();
    FWindowMenu->addActions(
        {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1, WindowMinimizeAll1, WindowArrangeAll1});
    const QList<QMdiSubWindow*> windows = FMdiArea->subWindowList(QMdiArea::CreationOrder);
    if (!windows.isEmpty())
        FWindowMenu->addSeparator();
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        // Example: the second window, titled "Link A", shows as "&2 Link A", so 2 is its access
        // key.
        QAction* item = FWindowMenu->addAction(QStringLiteral("&%1 %2").arg(++number).arg(window->windowTitle()));
        item->setCheckable(true);
        item->setChecked(window == FMdiArea->activeSubWindow());
        connect(item, &QAction::triggered, FMdiArea, [this, window] { FMdiArea->setActiveSubWindow(window); });
    }
}

void TfrmMain::MergeMenuOf(QMdiSubWindow* window)
{
    // With no active window, or one that is not a link window, nothing is merged.
    auto* linkWindow = window ? qobject_cast<TfrmFELinkhead*>(window->widget()) : nullptr;
    QAction* merged = linkWindow ? linkWindow->ConfigureMenu()->menuAction() : nullptr;
    // Activating the same link window again, or moving between windows that merge nothing, leaves
    // the bar as it is.
    if (merged == FMergedMenu)
        return;
    // The previous menu is only removed from the bar, not deleted.
    if (FMergedMenu)
        menuBar()->removeAction(FMergedMenu);
    FMergedMenu = merged;
    if (merged)
        menuBar()->insertAction(FDataMenu, merged);
}

int TfrmMain::ActiveHelpTopic() const
{
    const QMdiSubWindow* active = FMdiArea->activeSubWindow();
    if (active && qobject_cast<const TfrmFELinkhead*>(active->widget()))
        return HelpTopics::LinkHeadWindow;
    if (active && qobject_cast<const TChartForm*>(active->widget()))
        return HelpTopics::Visualize;
    return HelpTopics::Contents;
}

void TfrmMain::NewLinkHead()
{
    OpenConnection(DialogTransportChooser());
}

void TfrmMain::OpenConnection(TTransportChooser& chooser, const QString& name)
{
    TConnection* connection = nullptr;
    try {
        connection = new TConnection(chooser);
    } catch (const EConnectionError&) {
        return; // the operator cancelled
    }
    // Listeners of connections that have ended have expired; they are pruned before a new one is
    // added, so the vector grows only with the links still open.
    std::erase_if(FListeners, [](const auto& listener) { return listener.expired(); });
    // Only a weak pointer is stored below, so the window keeps no listener alive; this local
    // shared pointer lasts to the end of the call.
    const auto listener = CustomListener::Follow(*connection, *FMdiArea, *this, name);
    FListeners.push_back(listener);
    // The name is taken before the line opens, so a link that then fails to open still uses up its
    // name and its number.
    const QString linkName = FLinkNames.Next(name);
    // Until ReportTo sets a metrics list, links are not measured.
    if (FMetrics)
        listener->ReportTo(FMetrics->Follow(*connection, linkName));
    try {
        // Activation comes after the listener and metrics are attached, so both are in place for
        // the connection's first events. On failure the cleanup uses FListeners.back(), the
        // listener this call pushed, and the error still reaches the caller.
        connection->SetActive(true);
    } catch (...) {
        // A line that cannot be opened leaves nothing behind.
        if (const auto listener = FListeners.back().lock())
            listener->CloseLink();
        throw;
    }
}

std::vector<std::shared_ptr<CustomListener>> TfrmMain::Listeners() const
{
    // Expired listeners are skipped, not removed, so the result keeps FListeners' order, oldest
    // first.
    std::vector<std::shared_ptr<CustomListener>> live;
    for (const auto& weak : FListeners)
        if (auto listener = weak.lock())
            live.push_back(std::move(listener));
    return live;
}

void TfrmMain::Visualize()
{
    // A cancelled dialog returns an empty list and charts nothing.
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QString(), DataDirectory::Path(), Tr("Log Data (*.dat);;All files (*)"));
    if (!files.isEmpty())
        ShowHistory(files);
}

void TfrmMain::VisualizeHistory()
{
    const QString folder = QFileDialog::getExistingDirectory(this, Tr("Open a link head's history"),
                                                             DataDirectory::Path());
    if (!folder.isEmpty())
        ShowHistory({folder});
}

void TfrmMain::ShowHistory(const QStringList& paths)
{
    // Files and folders alike go to one chart window; Visualize, VisualizeHistory and dropped
    // files all end up here.
    ShowPerformanceHistory(*FMdiArea, paths);
}

QSize TfrmMain::OpeningSize()
{
    // Measured in the area, which gives the frame its title bar.
    std::unique_ptr<QMdiSubWindow> probe(FMdiArea->addSubWindow(new TfrmFELinkhead));
    // The area's frame adds frameWidth on each side, so twice it is added per axis.
    const QSize area = LinkWindowFrameSize(*probe) + QSize(2, 2) * FMdiArea->frameWidth();
    // The probe is deleted before any real window opens, and the link window it holds goes with
    // it.
    probe.reset();
    // The bars around the area only add to the height.
    const int bars = sizeHint().height() - FMdiArea->sizeHint().height();
    // Example: a link window frame of 600×400 with a 1-pixel area frame gives 602×402; with 60
    // pixels of menu, tool and status bars the window opens at 602×462, wider if the window's own
    // minimum needs more than 602.
    return {std::max(area.width(), minimumSizeHint().width()), area.height() + bars};
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // The geometry is saved first, while the window still has its size and place.
    QSettings().setValue(PlaceKey, saveGeometry());
    FMdiArea->closeAllSubWindows();
    CloseAllLinks();
    // The event is always accepted; closing cannot be refused here.
    event->accept();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // Only a drag made entirely of local paths is accepted, so the cursor offers a drop only then.
    if (!LocalFilesOf(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QStringList paths = LocalFilesOf(*event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    ShowHistory(paths);
}

void TfrmMain::CloseAllLinks()
{
    // Listeners() holds shared pointers, so each listener stays alive through its own CloseLink
    // even if closing drops every other reference to it.
    for (const auto& listener : Listeners())
        listener->CloseLink();
    // Cleared afterwards, so a second call, such as the destructor's after closeEvent, finds
    // nothing to close.
    FListeners.clear();
}

void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version)
{
    const QString caption = TfrmMain::Caption();
    box.ProductName = caption;
    box.WCaption = Tr("About %1").arg(caption);
    box.Copyright = VendorTr("Copyright 2001-2026 Corvane Communications, Inc.");
    box.Version = Tr("Version %1").arg(version.FileVersion());
    const QStringList flags = version.Flags();
    // Example: the flags "A" and "B" give "Flags: [A, B]"; with no flags the comments are left
    // empty.
    box.Comments = flags.isEmpty() ? QString() : QStringLiteral("Flags: [%1]").arg(flags.join(QStringLiteral(", ")));
}
