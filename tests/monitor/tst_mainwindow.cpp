/*
 * Checks the main window built from the version resource. It covers the window title and the
 * visualize action, and opening data files that are dropped on the window or named after
 * --visualize. It also covers the help pages for Contents and F1, tiling and icon arrangement in
 * an MDI area, the window geometry kept between runs, and the fields of the about box. Most tests
 * build their own window from the same resource and write their data files into temporary folders
 * with ChartFixtures. The settings sandbox is a member, so it lasts for the whole test object, and
 * a geometry saved by one window can be read back by a later one.
 */
#include "AboutDlg.h"
#include "ChartFixtures.h"
#include "ChartForm.h"
#include "ChartFrame.h"
#include "MonitorOptions.h"
#include "HelpBrowser.h"
#include "HelpTopics.h"
#include "LinkHeadWindow.h"
#include "MainWindow.h"
#include "MdiArrangement.h"
#include "SettingsSandbox.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>

// The monitor's main window: caption and about box from branding and version.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The title is taken from the window as built. The visualize action is found only by its
    // object name, so that name must stay as it is.
    void caption_isVendorAndProgram()
    {
        TQvDataModule vendors;
        const TVerInfoRes version(QStringLiteral(":/version/ZentrelPC.ver"));
        TfrmMain window(version);
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvane ZentrelPC"));
        QVERIFY(window.findChild<QAction*>(QStringLiteral("DataVisualizeAction")));
    }

    // Files dropped on the window and named on the command line open in a chart.
    void droppedFiles_openInOneChart()
    {
        // Each file is written with one row of values, and the two rows differ in their first
        // value, so the drop should give two separate series.
        QTemporaryDir dir;
        const QString a = ChartFixtures::WriteDataFile(dir.filePath(QStringLiteral("a.dat")), {}, {{0, 100, 0}});
        const QString b = ChartFixtures::WriteDataFile(dir.filePath(QStringLiteral("b.dat")), {}, {{5, 100, 0}});
        TfrmMain window(TVerInfoRes(QStringLiteral(":/version/ZentrelPC.ver")));
        // The window is shown and exposed so that its MDI area has a real geometry, and the drag
        // is aimed at the centre of that area.
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        const QPoint over = window.MdiArea()->geometry().center();
        // The enter event is sent before the drop, as a real drag would send it. Both files travel
        // in one mime payload.
        QDragEnterEvent enter(over, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(over), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &drop);
        QVERIFY(drop.isAccepted());
        // Two files in one drop open a single chart window that holds both series, not one window
        // per file.
        QCOMPARE(window.MdiArea()->subWindowList().size(), 1);
        const auto* form = qobject_cast<TChartForm*>(window.MdiArea()->subWindowList().first()->widget());
        QVERIFY(form);
        QCOMPARE(form->ChartFrame()->SeriesCount(), 2);

        QMimeData text;
        text.setText(QStringLiteral("li000001.dat"));
        QDragEnterEvent refused(over, Qt::CopyAction, &text, Qt::LeftButton, {});
        // Events start out accepted, so this one is cleared first. The check then proves that the
        // window itself did not accept plain text, even text that looks like a data file name.
        refused.ignore();
        QApplication::sendEvent(&window, &refused);
        QVERIFY(!refused.isAccepted());
    }

    // Each row gives the arguments after the program name and says whether the options they form
    // are valid.
    void commandLine_visualizeOpensFilesAndFolders_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::newRow("files and folder") << QStringList{QStringLiteral("--visualize"), QStringLiteral("a.dat"), QStringLiteral("head")} << true;
        QTest::newRow("files without --visualize") << QStringList{QStringLiteral("a.dat")} << false;
        // This row is valid but has nothing to open, so the test returns before any window is
        // built.
        QTest::newRow("--visualize without files") << QStringList{QStringLiteral("--visualize")} << true;
        // Headless mode with --visualize must be refused, so FromParser gives no value for this
        // row.
        QTest::newRow("with --headless") << QStringList{QStringLiteral("--headless"), QStringLiteral("--connect"), QStringLiteral("demo"), QStringLiteral("--visualize"), QStringLiteral("a.dat")} << false;
    }

    void commandLine_visualizeOpensFilesAndFolders()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        // The folder holds one data file and a.dat holds another. The "files and folder" row
        // therefore opens two series, one from the named file and one found inside the named
        // folder.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("head")));
        ChartFixtures::WriteDataFile(dir.filePath(QStringLiteral("head/li000001.dat")), {}, {{0, 100, 0}});
        ChartFixtures::WriteDataFile(dir.filePath(QStringLiteral("a.dat")), {}, {{0, 100, 0}});
        QCommandLineParser parser;
        TMonitorOptions::AddTo(parser);
        QStringList commandLine{QStringLiteral("ZentrelPC")};
        // Options and the connection name "demo" pass unchanged. Every other argument becomes a
        // path inside the temporary folder.
        for (const QString& argument : arguments)
            commandLine.append(argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("demo") ? argument : dir.filePath(argument));
        QVERIFY(parser.parse(commandLine));
        QString error;
        // On refusal, FromParser returns no value and writes its reason into error. Only the
        // presence of a value is compared here.
        const std::optional<TMonitorOptions> options = TMonitorOptions::FromParser(parser, error);
        QCOMPARE(options.has_value(), valid);
        if (!valid)
            return;
        if (options->visualize.isEmpty())
            return; // a menu entry handing on no files
        TfrmMain window(TVerInfoRes(QStringLiteral(":/version/ZentrelPC.ver")));
        window.resize(900, 600);
        window.show();
        // ShowHistory gets the list from the options, and all of its entries end up in the first
        // sub-window.
        window.ShowHistory(options->visualize);
        const auto* form = qobject_cast<TChartForm*>(window.MdiArea()->subWindowList().value(0)->widget());
        QVERIFY(form);
        QCOMPARE(form->ChartFrame()->SeriesCount(), 2);
    }

    void helpContents_showsTheContentsPage()
    {
        TQvDataModule vendors;
        TfrmMain window(TVerInfoRes(QStringLiteral(":/version/ZentrelPC.ver")));
        // Triggering the action creates the help browser as a child of the window, and the test
        // then finds it by its type.
        window.findChild<QAction*>(QStringLiteral("HelpContents1"))->trigger();
        const auto* help = window.findChild<THelpBrowser*>();
        QVERIFY(help && help->isVisible());
        // Only the file name of the page is compared, so the help book's folder can change without
        // affecting the test.
        QCOMPARE(help->Browser()->source().fileName(), HelpTopics::Book().PageFor(HelpTopics::Contents));

        // F1 over a link window explains that window.
        window.MdiArea()->addSubWindow(new TfrmFELinkhead)->show();
        // F1 goes to the focused window. The main window must therefore be shown and active, with
        // the link-head sub-window active inside it, before the key is sent.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_F1);
        // The browser found earlier is read again, so F1 has to reuse that browser rather than
        // open a second one.
        QCOMPARE(help->Browser()->source().fileName(), HelpTopics::Book().PageFor(HelpTopics::LinkHeadWindow));
    }

    void tiling_givesEachWindowAShareOfTheArea()
    {
        // A bare QMdiArea is enough here, because the arrangement functions take any area, not
        // only the main window's.
        QMdiArea area;
        area.resize(600, 400);
        area.show();
        QList<QMdiSubWindow*> windows;
        for (int i = 0; i < 3; ++i) {
            windows << area.addSubWindow(new QWidget);
            windows.last()->show();
        }
        // The third window is minimized, so tiling must leave it out and share the space between
        // the other two.
        windows[2]->showMinimized();
        // The viewport size is what gets divided. An area's frame takes no share.
        const QSize space = area.viewport()->size();

        MdiArrangement::TileHorizontally(area);
        QCOMPARE(windows[0]->geometry(), QRect(0, 0, space.width(), space.height() / 2));
        // The last tile takes the remainder, so no pixel row is lost. For example, a height of 399
        // gives tiles of 199 and 200.
        QCOMPARE(windows[1]->geometry(), QRect(0, space.height() / 2, space.width(), space.height() - space.height() / 2));
        MdiArrangement::TileVertically(area);
        // Vertical tiling splits the width the same way: the second window starts at width/2 and
        // is width - width/2 wide.
        QCOMPARE(windows[1]->geometry(), QRect(space.width() / 2, 0, space.width() - space.width() / 2, space.height()));
        QVERIFY(windows[2]->isMinimized()); // icons stay icons
        MdiArrangement::ArrangeIcons(area);
        // Icons are lined up from the bottom left, so the lower-left corner of the minimized
        // window sits at x 0 on the viewport's last row.
        QCOMPARE(windows[2]->geometry().bottomLeft(), QPoint(0, space.height() - 1));
    }

    // The first start opens room for a whole link window; later starts
    // open where the operator left the window.
    void sizeAndPlace_roomForALinkWindow_thenRememberedBetweenRuns()
    {
        TQvDataModule vendors;
        const TVerInfoRes version(QStringLiteral(":/version/ZentrelPC.ver"));
        // Holds the geometry the first window had when it closed, for comparison after the
        // restart.
        QRect left;
        {
            // The first window lives in its own scope. It is closed and destroyed, and its
            // geometry stored in the sandboxed settings, before the second window is built.
            TfrmMain first(version);
            first.show();
            QMdiSubWindow* frame = first.MdiArea()->addSubWindow(new TfrmFELinkhead);
            // The link window is given its full frame size. The first-start size of the main
            // window must leave its viewport room to hold that frame whole.
            frame->resize(LinkWindowFrameSize(*frame));
            frame->show();
            QVERIFY2(first.MdiArea()->viewport()->rect().contains(frame->geometry()),
                     qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                    .arg(frame->width())
                                    .arg(frame->height())
                                    .arg(first.MdiArea()->viewport()->width())
                                    .arg(first.MdiArea()->viewport()->height())));
            first.setGeometry(40, 50, 500, 400); // within the offscreen screen, which restoring keeps to
            left = first.geometry();
            first.close();
        }
        TfrmMain second(version);
        second.show();
        // The second start must restore exactly the geometry the first run left behind.
        QCOMPARE(second.geometry(), left);
    }

    void aboutBox_showsCaptionFileVersionAndFlags()
    {
        TQvDataModule vendors;
        const TVerInfoRes version(QStringLiteral(":/version/ZentrelPC.ver"));
        TfrmMain window(version);
        // The about box already exists with the window, so its fields are read without showing it.
        const TAboutBoxDlg& box = *window.AboutBox();
        QCOMPARE(box.ProductName, QStringLiteral("Corvane ZentrelPC"));
        QCOMPARE(box.WCaption, QStringLiteral("About Corvane ZentrelPC"));
        // The version line is "Version " followed by the file version from the same resource the
        // window was built from.
        QCOMPARE(box.Version, QStringLiteral("Version ") + version.FileVersion());
        QVERIFY(box.Copyright.contains(QStringLiteral("Corvane")));
        // The test build is a debug build.
        QCOMPARE(box.Comments, QStringLiteral("Flags: [Debug]"));
    }

private:
    // Lives as long as the test object, so settings written by one window in a test are still
    // there for the next window.
    TSettingsSandbox settings;
};

// Creates the application that the widgets need and runs each private slot as a test.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
