#include "ConnectTarget.h"
#include "ConnectionClosedDialog.h"
#include "ConnectionDialog.h"
#include "CustomListener.h"
#include "DataDirectory.h"
#include "DeviceSet.h"
#include "LinkHeadPresenter.h"
#include "LinkHeadWindow.h"
#include "MainWindow.h"
#include "MessageForm.h"
#include "MonitorSandbox.h"
#include "PseudoTerminal.h"
#include "SimLine.h"
#include "SimulatedHeads.h"
#include "Simulator.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The data files this process holds open.
QStringList OpenDataFiles()
{
    QStringList files;
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& entry : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (entry.symLinkTarget().endsWith(QLatin1String(".dat")))
            files << entry.symLinkTarget();
    return files;
}

QList<TfrmFELinkhead*> LinkWindows(const TfrmMain& window)
{
    QList<TfrmFELinkhead*> windows;
    for (QMdiSubWindow* frame : window.MdiArea()->subWindowList())
        if (auto* linkWindow = qobject_cast<TfrmFELinkhead*>(frame->widget()))
            windows << linkWindow;
    return windows;
}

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
        sandbox = std::make_unique<TMonitorSandbox>();
        main = std::make_unique<TfrmMain>(version);
        main->show();
    }
    void cleanup()
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sandbox.reset();
    }

    void newLinkHead_demo_opensLiveWindow_closingLetsHeadAndFileGo()
    {
        NewDemoLinkHead();
        CustomListener* const listener = main->Listeners().at(0).get();
        QVERIFY(listener->PendingForm() && listener->PendingForm()->isVisible());
        QCOMPARE(listener->PendingForm()->windowTitle(), QStringLiteral("Connection Pending"));

        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 3000));
        QVERIFY(!listener->PendingForm()->isVisible()); // closed by itself
        TfrmFELinkhead* linkWindow = LinkWindows(*main).at(0);
        QCOMPARE(linkWindow->windowTitle(), QStringLiteral("FSO Link"));
        QPointer<TLinkHead> head = linkWindow->LinkHead();
        QVERIFY(head && TDeviceSet::Instance().Contains(head));
        QCOMPARE(head->GetUpdateInterval(), 1000);
        QVERIFY(RunUntil([&] { return OpenDataFiles().size() == 1; }, 3000));
        // The window follows the demo head through its statuses, each alarm with its arrow.
        QSet<QString> pictures;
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
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 2 && OpenDataFiles().size() == 2; }, 3000));
        for (TfrmFELinkhead* linkWindow : LinkWindows(*main))
            QCOMPARE(linkWindow->windowTitle(), QStringLiteral("FSO Link"));
        // The active link window's Configure menu is in the menu bar.
        QVERIFY(main->menuBar()->actions().contains(LinkWindows(*main).at(1)->ConfigureMenu()->menuAction()));

        main->close();
        QCOMPARE(OpenDataFiles(), QStringList());
        QVERIFY(main->Listeners().empty());
    }

    void pendingBoxCancelled_noWindow_connectionGoes()
    {
        TPseudoTerminal silent; // nothing answers there
        OpenConnection(SerialTarget(silent.SlavePath()));
        Run(2000);
        CustomListener* const listener = main->Listeners().at(0).get();
        QVERIFY(listener->PendingForm()->isVisible());
        listener->PendingForm()->CancelButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(main->Listeners().empty());
        QVERIFY(LinkWindows(*main).isEmpty());
    }

    void headLost_dialogOnce_foundAgainHidesIt_closeChoiceEndsTheLink()
    {
        auto line = TSimLine::CreatePseudoTerminal();
        auto simulator = std::make_unique<TLinkHeadSimulator>(*line, CreateModel(QStringLiteral("155")), TSimFaults{}, 3);
        OpenConnection(SerialTarget(line->DevicePath()));
        QVERIFY(RunUntil([&] { return LinkWindows(*main).size() == 1; }, 5000));
        CustomListener* const listener = main->Listeners().at(0).get();

        simulator.reset();
        QVERIFY(RunUntil([&] { return listener->LostDialog() && listener->LostDialog()->isVisible(); }, 10000));
        QCOMPARE(listener->LostDialog()->windowTitle(), QStringLiteral("Connection Lost"));
        QCOMPARE(main->findChildren<TConnectionClosedDialog*>().size(), 1);
        simulator = std::make_unique<TLinkHeadSimulator>(*line, CreateModel(QStringLiteral("155")), TSimFaults{}, 4);
        QVERIFY(RunUntil([&] { return !listener->LostDialog()->isVisible(); }, 10000));
        QCOMPARE(LinkWindows(*main).size(), 1); // the same window, still live

        simulator.reset();
        QVERIFY(RunUntil([&] { return listener->LostDialog()->isVisible(); }, 10000));
        listener->LostDialog()->rdbtnClose->click();
        listener->LostDialog()->OKBtn->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(LinkWindows(*main).isEmpty());
        QVERIFY(main->Listeners().empty());
        QCOMPARE(OpenDataFiles(), QStringList());
    }

private:
    // New LinkHead with the demo chosen in the New Connection dialog.
    void NewDemoLinkHead()
    {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TConnectionDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->rdBtnDemo->click();
            dialog->OKBtn->click();
        });
        main->NewLinkHead();
    }
    void OpenConnection(const TConnectTarget& target)
    {
        TGivenTransport chooser(target.CreateTransport());
        main->OpenConnection(chooser);
    }
    bool RunUntil(const std::function<bool()>& done, int ms) { return sandbox->RunUntil(done, ms); }
    // Runs the clock, calling check at every step.
    void Run(int ms, const std::function<void()>& check = [] {})
    {
        RunUntil([&] { check(); return QTest::currentTestFailed(); }, ms);
    }

    std::unique_ptr<TMonitorSandbox> sandbox;
    TQvDataModule vendors;
    const TVerInfoRes version{QStringLiteral(":/version/ZentrelPC.ver")};
    std::unique_ptr<TfrmMain> main;
};

QTEST_MAIN(TestLinkWindows)
#include "tst_linkwindows.moc"
