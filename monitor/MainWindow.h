#pragma once

#include "LinkNames.h"

#include <QMainWindow>

#include <memory>
#include <vector>

class CustomListener;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TAboutBoxDlg;
class TLinkMetricsList;
class TTransportChooser;
class TVerInfoRes;

// The monitor's main window: a frame for one window per link head and for
// the performance history charts. Data files dropped on it are charted.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(const TVerInfoRes& version, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // "Corvane ZentrelPC", renamed through the vendor catalogue.
    static QString Caption();

    TAboutBoxDlg* AboutBox() const { return dlgAboutBox; }
    QMdiArea* MdiArea() const { return FMdiArea; }

    // New LinkHead: asks the operator for the line, then connects.
    void NewLinkHead();
    // Connects over the line the chooser gives; a cancelled choice ends
    // quietly. The link takes name, or "FSO Link n" by its place; a named
    // link's window shows its name.
    void OpenConnection(TTransportChooser& chooser, const QString& name = {});
    // Keeps the names given to the links opened at start-up for them.
    void NameLinks(TLinkNames names) { FLinkNames = std::move(names); }
    // Each link opened from now on is added to metrics.
    void ReportTo(TLinkMetricsList* metrics) { FMetrics = metrics; }
    // The listeners of the connections still open, oldest first.
    std::vector<std::shared_ptr<CustomListener>> Listeners() const;

    // Charts the data files the operator picks, one line per file.
    void Visualize();
    // Charts data files and link head folders in one window; files dropped
    // on the window and named on the command line come here.
    void ShowHistory(const QStringList& paths);
    // Charts all data files in the folder the operator picks: a link head's history.
    void VisualizeHistory();

protected:
    // Closes every link first, so each data file is closed, and remembers
    // the window's size and place for the next start.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Large enough for one link window.
    QSize OpeningSize();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void FillWindowMenu();
    // A link window's Configure menu joins the menu bar while it is active.
    void MergeMenuOf(QMdiSubWindow* window);
    void CloseAllLinks();
    // F1 explains the active window.
    int ActiveHelpTopic() const;

    QMdiArea* FMdiArea;
    TAboutBoxDlg* dlgAboutBox;
    QAction* FileNew1 = nullptr;
    QAction* FileClose1 = nullptr;
    QAction* FileExit1 = nullptr;
    QAction* WindowCascade1 = nullptr;
    QAction* WindowTileHorizontal1 = nullptr;
    QAction* WindowTileVertical1 = nullptr;
    QAction* WindowMinimizeAll1 = nullptr;
    QAction* WindowArrangeAll1 = nullptr;
    QAction* HelpContents1 = nullptr;
    QAction* HelpAbout1 = nullptr;
    QAction* DataVisualizeAction = nullptr;
    QAction* DataHistoryAction = nullptr;
    QMenu* FWindowMenu = nullptr;
    QAction* FDataMenu = nullptr;
    QAction* FMergedMenu = nullptr;
    std::vector<std::weak_ptr<CustomListener>> FListeners;
    TLinkMetricsList* FMetrics = nullptr;
    TLinkNames FLinkNames;
};

// The texts of the monitor's about box.
void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version);
