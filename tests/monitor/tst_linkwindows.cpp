/*
 * Exercises the main window as an operator would, opening demo, simulated, played and silent
 * connections and checking the windows, dialogs, metrics and data files that follow. `init` builds
 * a sandbox and a shown main window for each test. `cleanup` destroys the main window, flushes
 * deferred deletions while the sandbox still exists, and only then drops the sandbox. Time runs
 * through the sandbox's `RunUntil`, and `Run` spends a fixed span while checking at each step.
 * Open data files are counted from the process's own descriptors, which is how tests prove that a
 * closed link leaves nothing open.
 */
#include "AlarmGrid.h"
#include "ConnectTarget.h"
#include "ConnectionClosedDialog.h"
#include "ConnectionDialog.h"
#include "CustomListener.h"
#include "DataDirectory.h"
#include "DataFileReader.h"
#include "DeviceSet.h"
#include "LinkHeadPresenter.h"
#include "LinkHeadWindow.h"
#include "LinkMetrics.h"
#include "MainWindow.h"
#include "MessageForm.h"
#include "MonitorSandbox.h"
#include "Played622Line.h"
#include "PseudoTerminal.h"
#include "RawLine.h"
#include "SettingsSandbox.h"
#include "SimulatedHeads.h"
#include "Simulator.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The data files this process holds open.
QStringList OpenDataFiles()
{
    // Each entry under /proc/self/fd is a symbolic link to whatever a descriptor refers to. Only
    // targets ending in ".dat" are kept, so a file opened twice is listed twice.
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& entry : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (entry.symLinkTarget().endsWith(QLatin1String(".dat")))
            files << entry.symLinkTarget();
    return files;
}

// Keeps only the MDI sub-windows whose widget is a link window, in the area's list order.
QList<TfrmFELinkhead*> LinkWindows(const TfrmMain& window)
{
    QList<TfrmFELinkhead*> windows;
    for (QMdiSubWindow* frame : window.MdiArea()->subWindowList())
        if (auto* linkWindow = qobject_cast<TfrmFELinkhead*>(frame->widget()))
            windows << linkWindow;
    return windows;
}

// The colour of the alarm grid's row for the alarm, invalid when it is not listed.
QColor AlarmColour(const TfrmFELinkhead& window, const QString& identifier)
{
    // The search starts at row 1, skipping row 0. It returns the background of the first row whose
    // column-0 text matches, or an invalid `QColor` when none does.
    const TAlarmGridRows& rows = window.findChild<TAlarmGrid*>(QStringLiteral("alarmGridLinkHead"))->Rows();
    for (int row = 1; row < rows.RowCount(); ++row)
        if (rows.Cell(0, row).Text == identifier)
            return rows.Cell(0, row).Background;
    return {};
}

// The background a critical alarm row must have.
const QColor Red(192, 32, 32);

// The visible boxes that tell the operator something, by their texts.
QStringList MessageBoxes(const QWidget& owner)
{
    // Hidden message forms are skipped; each visible one contributes the text of its "Message"
    // label.
    QStringList texts;
    for (const TTntMessageForm* box : owner.findChildren<TTntMessageForm*>())
        if (box->isVisible())
            texts << box->findChild<QLabel*>(QStringLiteral("Message"))->text();
    return texts;
}

// Builds a serial target from a device path; the parse error text is never read.
TConnectTarget SerialTarget(const QString& device)
{
    QString error;
    return *TConnectTarget::Parse(QStringLiteral("serial:") + device, error);
}

} // namespace

// The main window as an operator uses it: New LinkHead opens a live window
// per head, the pending box and the lost dialog come and go with the
// connection, and closing a window or the program lets every head and data
// file go.
class TestLinkWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // The sandbox is created before the main window, and the main window is shown so that
        // modal dialogs and visibility checks behave as they would for an operator.
        sandbox = std::make_unique<TMonitorSandbox>();
        main = std::make_unique<TfrmMain>(version);
        main->show();
    }
    void cleanup()
    {
        // The main window goes first, deferred deletions are flushed, and only then is the sandbox
        // reset, so everything queued for deletion is gone while the sandbox still exists.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sandbox.reset();
    }

    void newLinkHead_demo_opensLiveWindow_closingLetsHeadAndFileGo()
    {
        NewDemoLinkHead();
        CustomListener* const listener = main->Listeners().at(0).get();
        // The pending box is already up when `NewLinkHead` returns.
        QVERIFY(listener->PendingForm() && listener->PendingForm()->isVisible());
        QCOMPARE(listener->PendingForm()->windowTitle(), QStringLiteral("Connection Pending"));

        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 3000));
        QVERIFY(!listener->PendingForm()->isVisible()); // closed by itself
        TfrmFELinkhead* linkWindow = LinkWindows(*main).at(0);
        QCOMPARE(linkWindow->windowTitle(), QStringLiteral("FSO Link"));
        // The `QPointer` becomes null once the head is deleted, which is checked after the window
        // closes.
        QPointer<TLinkHead> head = linkWindow->LinkHead();
        QVERIFY(head && TDeviceSet::Instance().Contains(head));
        QCOMPARE(head->GetUpdateInterval(), 1000);
        QVERIFY(RunUntil([&] { return OpenDataFiles().size() == 1; }, 3000));
        // The window follows the demo head through its statuses, each alarm with its arrow.
        QSet<QString> pictures;
        // For 32 s of virtual time, each step checks that every path's alarm is critical exactly
        // when its arrow is red. It also records the four arrow states as a string; two or more
        // distinct strings show that the demo head changed state.
        Run(32000, [&] {
            const TLinkHeadView& view = linkWindow->Presenter().View();
            const TStateColour arrows[] = {view.FreeSpaceReceive, view.FreeSpaceTransmit, view.FiberReceive,
                                           view.FiberTransmit};
            QString picture;
            for (int path = 0; path < 4; ++path) {
                picture += QString::number(int(arrows[path]));
                QCOMPARE(head->GetAlarms().Items(path).Level() == alCritical, arrows[path] == TStateColour::Red);
            }
            pictures.insert(picture);
        });
        QVERIFY2(pictures.size() >= 2, qPrintable(pictures.values().join(QLatin1Char(' '))));
        // The look of the whole program, for a person to compare after a change.
        QVERIFY(main->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mainwindow.png"))));

        // Closing the frame only queues deletions, so they are flushed before checking that the
        // head, the listener, the sub-window and the data file are all gone.
        linkWindow->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!head);
        QVERIFY(main->Listeners().empty());
        QVERIFY(main->MdiArea()->subWindowList().isEmpty());
        QCOMPARE(OpenDataFiles(), QStringList());
    }

    void twoLinks_bothCaptionedFsoLink_exitClosesBothFiles()
    {
        NewDemoLinkHead();
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 3000));
        NewDemoLinkHead();
        // Two windows and two open data files, one per head.
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 2 && OpenDataFiles().size() == 2; }, 3000));
        for (TfrmFELinkhead* linkWindow : LinkWindows(*main))
            QCOMPARE(linkWindow->windowTitle(), QStringLiteral("FSO Link"));
        // The active link window's Configure menu is in the menu bar.
        QVERIFY(main->menuBar()->actions().contains(LinkWindows(*main).at(1)->ConfigureMenu()->menuAction()));

        main->close();
        QCOMPARE(OpenDataFiles(), QStringList());
        QVERIFY(main->Listeners().empty());
    }

    void namedLink_inMetricsAndCaption_followedWhileItsWindowLives()
    {
        TLinkMetricsList metrics;
        // Metrics are attached only while both connections are opened; unsetting them afterwards
        // still leaves both links reporting samples.
        main->ReportTo(&metrics);
        NewDemoLinkHead();
        // The raw line is handed to the chooser's `unique_ptr`; the test keeps a plain pointer so
        // it can make the line talk.
        auto* line = new TPlayed622Line;
        TGivenTransport chooser{std::unique_ptr<TTransport>(line)};
        main->OpenConnection(chooser, QStringLiteral("Roof East"));
        main->ReportTo(nullptr);
        line->Talk(true);
        QVERIFY(RunUntil(
            [&] {
                const auto samples = metrics.Samples();
                return samples.size() == 2 && samples[0].up && samples[1].up;
            },
            3000));
        // The unnamed demo link reports as "FSO Link 1" and the named one under its given name.
        QCOMPARE(metrics.Samples()[0].link, QStringLiteral("FSO Link 1"));
        QCOMPARE(metrics.Samples()[1].link, QStringLiteral("Roof East"));
        QCOMPARE(metrics.Samples()[1].inputPowerRaw, std::optional<qint32>(0x50));
        // Told apart by the name it was given; the unnamed keeps the plain caption.
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 2; }, 3000));
        QStringList captions;
        for (const TfrmFELinkhead* linkWindow : LinkWindows(*main))
            captions << linkWindow->windowTitle();
        captions.sort();
        // Sorted, because the list order of the windows is not what is being checked.
        QCOMPARE(captions, (QStringList{QStringLiteral("FSO Link"), QStringLiteral("FSO Link - Roof East")}));
        main->close();
        // Closing the program removes every link's sample from the metrics.
        QCOMPARE(metrics.Samples().size(), size_t(0));
    }

    void pendingBoxCancelled_noWindow_connectionGoes()
    {
        TPseudoTerminal silent; // nothing answers there
        OpenConnection(SerialTarget(silent.SlavePath()));
        // After 2 s with no answer the pending box is still visible.
        Run(2000);
        CustomListener* const listener = main->Listeners().at(0).get();
        QVERIFY(listener->PendingForm()->isVisible());
        listener->PendingForm()->CancelButton()->click();
        // The flush lets the cancelled listener be deleted before the checks run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main->Listeners().empty());
        QCOMPARE(MessageBoxes(*main), QStringList()); // the operator's own choice needs no word
        QVERIFY(LinkWindows(*main).isEmpty());
    }

    void headLost_dialogOnce_foundAgainHidesIt_closeChoiceEndsTheLink()
    {
        auto line = TRawLine::CreatePseudoTerminal();
        auto simulator = std::make_unique<TLinkHeadSimulator>(*line, CreateModel(QStringLiteral("155")), TSimFaults{}, 3);
        OpenConnection(SerialTarget(line->DevicePath()));
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 5000));
        CustomListener* const listener = main->Listeners().at(0).get();

        // Destroying the simulator leaves the line silent, which raises the lost dialog. Exactly
        // one such dialog must exist.
        simulator.reset();
        QVERIFY(RunUntil([&] { return listener->LostDialog() && listener->LostDialog()->isVisible(); }, 10000));
        QCOMPARE(listener->LostDialog()->windowTitle(), QStringLiteral("Connection Lost"));
        QCOMPARE(main->findChildren<TConnectionClosedDialog*>().size(), 1);
        // A new simulator on the same line hides the dialog again and keeps the same window.
        simulator = std::make_unique<TLinkHeadSimulator>(*line, CreateModel(QStringLiteral("155")), TSimFaults{}, 4);
        QVERIFY(RunUntil([&] { return !listener->LostDialog()->isVisible(); }, 10000));
        QCOMPARE(LinkWindows(*main).size(), 1); // the same window, still live

        simulator.reset();
        QVERIFY(RunUntil([&] { return listener->LostDialog()->isVisible(); }, 10000));
        // Choosing Close and pressing OK ends the link: the window, the listener and the data file
        // all go.
        listener->LostDialog()->rdbtnClose->click();
        listener->LostDialog()->OKBtn->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(LinkWindows(*main).isEmpty());
        QVERIFY(main->Listeners().empty());
        QCOMPARE(OpenDataFiles(), QStringList());
    }

    void quiet622_thenNoSignal_showsRedLH001()
    {
        TPlayed622Line* line = OpenPlayedLine();
        // Four one-second steps with the signal present, then with it absent. The receive arrow
        // goes from green to red, and LH001 shows the critical colour.
        for (int second = 0; second < 4; ++second) {
            line->Talk(true);
            Run(1000);
        }
        QCOMPARE(LinkWindows(*main).size(), 1);
        TfrmFELinkhead* window = LinkWindows(*main).at(0);
        QCOMPARE(window->Presenter().View().FreeSpaceReceive, TStateColour::Green);
        Run(3000);
        for (int second = 0; second < 4; ++second) {
            line->Talk(false);
            Run(1000);
        }
        QCOMPARE(window->Presenter().View().FreeSpaceReceive, TStateColour::Red);
        QCOMPARE(AlarmColour(*window, QStringLiteral("LH001")), Red);
    }

    // The first record carries the alarm the window raised for the same
    // status, and so does every record after.
    void records_carryTheAlarmLevelTheWindowShows()
    {
        TPlayed622Line* line = OpenPlayedLine();
        // Starting with no signal, then giving one: the second status changes two signals and so
        // writes a record.
        line->Talk(false);
        QVERIFY(RunUntil([&] { return OpenDataFiles().size() == 1; }, 1000));
        const QString file = OpenDataFiles().first();
        Run(1000);
        line->Talk(true); // two signals changed: a record
        Run(1000);
        main->close();
        QFile data(file);
        QString error;
        QVERIFY2(OpenDataFile(data, &error), qPrintable(error));
        const TDataFile read = ReadDataFile(&data);
        QVERIFY(read.Records.size() >= 2);
        // The first record holds level 3, and the last record, written after the signal returned,
        // holds level 0.
        QCOMPARE(read.Records.first().AlarmLevel, 3); // critical: no signal received
        QCOMPARE(read.Records.last().AlarmLevel, 0);
    }

    void closedLine_dialogAtOnce_headShownUnreachable_keptLinkReopensEvery30s()
    {
        TPlayed622Line* line = OpenPlayedLine();
        line->Talk(true);
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 1000));
        TfrmFELinkhead* window = LinkWindows(*main).at(0);
        QPointer<TLinkHead> head = window->LinkHead();
        CustomListener* const listener = main->Listeners().at(0).get();

        QVERIFY(RunUntil([&] { return OpenDataFiles().size() == 1; }, 1000));
        // With `refuse` set every reopen fails, so the counters below count attempts. `Drop`
        // closes the line, and the dialog appears at once.
        line->refuse = true;
        line->Drop();
        TConnectionClosedDialog* dialog = listener->LostDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(OpenDataFiles(), QStringList()); // nothing is logged while the line is closed
        QCOMPARE(dialog->lblReason->text(), QStringLiteral("The line was closed."));
        const TLinkHeadView& view = window->Presenter().View();
        for (TStateColour arrow : {view.FreeSpaceReceive, view.FreeSpaceTransmit, view.FiberReceive, view.FiberTransmit})
            QCOMPARE(arrow, TStateColour::Red);
        QCOMPARE(view.BarValue.Enabled, false); // the last reading is not current
        QCOMPARE(view.InputPowerBars.Colour, TStateColour::Grey);
        QCOMPARE(AlarmColour(*window, QStringLiteral("LH001")), Red);
        // A full minute passes with no reopen attempt, because the operator has not yet chosen.
        Run(60000);
        QCOMPARE(line->refused, 0); // nothing until the operator chose
        QCOMPARE(OpenDataFiles(), QStringList());

        // Keeping the link tries once at once (`refused` becomes 1). The next try comes 30 s
        // later: not at 29.9 s, but by 30.1 s.
        dialog->OKBtn->click(); // keep the link: a try at once, then every 30 s
        QVERIFY(!dialog->isVisible());
        QCOMPARE(line->refused, 1);
        QCOMPARE(window->statusBar()->findChild<QLabel*>(QStringLiteral("lblNotice"))->text(),
                 QStringLiteral("The line could not be opened again: No such device; trying again in 30 s"));
        Run(29900);
        QCOMPARE(line->refused, 1);
        Run(200);
        QCOMPARE(line->refused, 2);
        line->refuse = false;
        Run(30000);
        // `opened` of 2 means the first opening plus the successful reopen.
        QCOMPARE(line->opened, 2);
        QCOMPARE(MessageBoxes(*main), QStringList()); // no pending box over a kept link
        line->Talk(true);
        QVERIFY(RunUntil([&] { return view.FreeSpaceReceive == TStateColour::Green; }, 1000));
        QVERIFY(view.BarValue.Enabled);
        // The same window and the same head carry on after the reopen.
        QCOMPARE(LinkWindows(*main), QList<TfrmFELinkhead*>{window});
        QCOMPARE(window->LinkHead(), head.data());

        // Found again, a line that closes again asks again.
        line->Drop();
        // A second drop brings the dialog back, and with no choice made nothing reopens, so
        // `opened` stays at 2.
        QVERIFY(dialog->isVisible());
        Run(60000);
        QCOMPARE(line->opened, 2);
    }

    void closedLine_theDialogTellsWhy_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        // An empty reason gives the bare sentence; any other reason follows it after a colon.
        QTest::newRow("none given") << QString() << QStringLiteral("The line was closed.");
        QTest::newRow("device gone") << QStringLiteral("The device went away")
                                     << QStringLiteral("The line was closed: The device went away");
    }
    void closedLine_theDialogTellsWhy()
    {
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        TPlayed622Line* line = OpenPlayedLine();
        line->Talk(true);
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 1000));
        CustomListener* const listener = main->Listeners().at(0).get();
        // The closed event is delivered straight to the listener instead of coming from the line.
        listener->ConnectionEvent(TConnectionEvent(line, ceClosed, 254, 0, reason));
        QCOMPARE(listener->LostDialog()->lblReason->text(), shown);
        QVERIFY(listener->LostDialog()->lblReason->isVisible());
    }

    void closedLine_closingTheLinkLeavesNothingBehind_data()
    {
        QTest::addColumn<QString>("how");
        // Each way of closing is tried both with the dialog still open and after the operator kept
        // the link and retries began.
        QTest::addColumn<bool>("reconnecting"); // the operator kept the link first
        QTest::newRow("link window closed, dialog open") << QStringLiteral("window") << false;
        QTest::newRow("program closed, dialog open") << QStringLiteral("program") << false;
        QTest::newRow("close chosen") << QStringLiteral("choice") << false;
        QTest::newRow("link window closed, reconnecting") << QStringLiteral("window") << true;
        QTest::newRow("program closed, reconnecting") << QStringLiteral("program") << true;
    }
    void closedLine_closingTheLinkLeavesNothingBehind()
    {
        QFETCH(QString, how);
        QFETCH(bool, reconnecting);
        // `QPointer` because the line is deleted along with its connection.
        QPointer<TPlayed622Line> line = OpenPlayedLine();
        line->Talk(true);
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1 && OpenDataFiles().size() == 1; }, 1000));
        QPointer<TLinkHead> head = LinkWindows(*main).at(0)->LinkHead();
        CustomListener* const listener = main->Listeners().at(0).get();
        line->refuse = true;
        line->Drop();
        QPointer<TConnectionClosedDialog> dialog = listener->LostDialog();
        if (reconnecting) {
            dialog->OKBtn->click();
            // The second refusal comes 30 s after the first one, which is made when OK is pressed.
            QVERIFY(RunUntil([&] { return line->refused == 2; }, 31000));
        }
        if (how == QLatin1String("window"))
            LinkWindows(*main).at(0)->parentWidget()->close();
        else if (how == QLatin1String("program"))
            main->close();
        else {
            dialog->rdbtnClose->click();
            dialog->OKBtn->click();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!head);
        QVERIFY(!dialog);
        QVERIFY(main->Listeners().empty());
        QVERIFY(LinkWindows(*main).isEmpty());
        QCOMPARE(OpenDataFiles(), QStringList());
        QVERIFY(!line); // freed with its connection
        // A further 61 s shows that no retry timer fires after teardown.
        Run(61000);     // and no reopening timer is left to fire
    }

    // A modem that cannot be opened or a call that fails closes the line
    // while the pending box is up.
    void lineClosedBeforeAnyHead_tellsWhy_connectionGoes()
    {
        TPlayed622Line* line = OpenPlayedLine();
        // Copies the listener's owning pointer, keeping it alive until the reset below.
        auto listener = main->Listeners().at(0);
        QVERIFY(listener->PendingForm()->isVisible());
        listener->ConnectionEvent(TConnectionEvent(line, ceClosed, 254, 0, QStringLiteral("BUSY")));
        QVERIFY(!listener->PendingForm()->isVisible());
        // The box joins the fixed text and the given reason with a newline.
        QCOMPARE(MessageBoxes(*main), QStringList{QStringLiteral("The connection could not be established.\nBUSY")});
        listener.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main->Listeners().empty());
        QVERIFY(LinkWindows(*main).isEmpty());
    }

    // A regular file where the data folder should be: no folder can be made.
    void unusableDataFolder_toldOnceWithoutBlocking_alarmsFollowed_recoveryToo()
    {
        // Puts a regular file where the data folder should be and returns its path.
        const QString blocked = sandbox->BlockDataDirectory();
        TPlayed622Line* line = OpenPlayedLine();
        line->Talk(false);
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 1000));
        TfrmFELinkhead* window = LinkWindows(*main).at(0);
        // The signal alternates each second, so every status changes two paths; the loop ends with
        // no signal.
        for (int second = 0; second < 5; ++second) { // each status changes two paths: a reading
            Run(1000);
            line->Talk(second % 2 == 1);
        }
        QCOMPARE(window->Presenter().View().FreeSpaceReceive, TStateColour::Red);
        QCOMPARE(AlarmColour(*window, QStringLiteral("LH001")), Red);
        const QStringList boxes = MessageBoxes(*main);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(blocked), qPrintable(boxes.first()));
        for (const TTntMessageForm* box : main->findChildren<TTntMessageForm*>())
            QVERIFY(!box->isVisible() || box->windowModality() == Qt::NonModal);
        for (QMainWindow* shown : {static_cast<QMainWindow*>(main.get()), static_cast<QMainWindow*>(window)}) {
            const QString notice = shown->statusBar()->findChild<QLabel*>(QStringLiteral("lblNotice"))->text();
            QVERIFY2(notice.contains(blocked), qPrintable(notice));
        }

        // Once the blocking file is removed, the next status opens a data file and the notice
        // names it, with no second box.
        QVERIFY(QFile::remove(blocked));
        line->Talk(true);
        QVERIFY(RunUntil([&] { return OpenDataFiles().size() == 1; }, 2000));
        const QString notice = main->statusBar()->findChild<QLabel*>(QStringLiteral("lblNotice"))->text();
        QVERIFY2(notice.contains(OpenDataFiles().first()), qPrintable(notice));
        QCOMPARE(MessageBoxes(*main).size(), 1); // the first box, nothing more
    }

private:
    // New LinkHead with the demo chosen in the New Connection dialog.
    void NewDemoLinkHead()
    {
        // Queued before `NewLinkHead` opens its modal dialog, so it runs inside that dialog's
        // loop. There it picks the demo and presses OK; a failed `QVERIFY` only leaves the lambda.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TConnectionDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->rdBtnDemo->click();
            dialog->OKBtn->click();
        });
        main->NewLinkHead();
    }
    // A connection over a played line, searching.
    TPlayed622Line* OpenPlayedLine()
    {
        // The connection takes ownership of the line. The returned pointer stays usable only while
        // that connection lives.
        auto* line = new TPlayed622Line;
        TGivenTransport chooser{std::unique_ptr<TTransport>(line)};
        main->OpenConnection(chooser);
        return line;
    }
    void OpenConnection(const TConnectTarget& target)
    {
        TGivenTransport chooser(target.CreateTransport());
        main->OpenConnection(chooser);
    }
    // Time runs through the sandbox, which `init` creates anew for each test.
    bool RunUntil(const std::function<bool()>& done, int ms) { return sandbox->RunUntil(done, ms); }
    // Runs the clock, calling check at every step.
    void Run(int ms, const std::function<void()>& check = [] {})
    {
        // Stops early once the current test has failed; otherwise it spends the full `ms`.
        RunUntil([&] { check(); return QTest::currentTestFailed(); }, ms);
    }

    // Built before `sandbox` and `main`, and destroyed after them.
    TSettingsSandbox settings;
    std::unique_ptr<TMonitorSandbox> sandbox;
    TQvDataModule vendors;
    // The version resource that `init` passes to each new main window.
    const TVerInfoRes version{QStringLiteral(":/version/ZentrelPC.ver")};
    std::unique_ptr<TfrmMain> main;
};

QTEST_MAIN(TestLinkWindows)
#include "tst_linkwindows.moc"
