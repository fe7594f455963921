/*
 * Drives firmware downloads end to end through the configurator's main window and the simulated
 * agent. Each test builds a download file from a synthetic image, points the fixture's open dialog
 * at it and triggers the SWDownload1 action. It then steps the virtual clock until the download
 * dialog closes. The agent's Download options make it stay silent, answer busy or write what it
 * receives to a file. The tests compare that file, the boxes raised, the queued commands and the
 * dialog's widgets with each case; init gives every test function a fresh fixture already linked
 * to the agent, and cleanup destroys it.
 */
#include "CommandQueue.h"
#include "DModule.h"
#include "DownloadFileWriter.h"
#include "FormDL.h"
#include "FormDebug.h"
#include "LedBtn.h"
#include "Timer.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// An image of records × 210 bytes, each byte from its position.
QByteArray Image(int records)
{
    // The image is the record count times 210 bytes, so a count of zero yields an empty image.
    QByteArray image(records * 210, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7 + i / 256);
    return image;
}

TDownloadImage Download(int kind, bool scrambled, int imageRecords = 1)
{
    TDownloadImage d;
    d.Image = Image(imageRecords);
    // The address and the two version texts are what the tests later compare with the agent's
    // StartAddress and the LbSW and LbHW labels.
    d.Address = 0x00100000;
    d.Kind = kind;
    d.Scrambled = scrambled;
    // left(37) keeps at most 37 bytes of the literal.
    d.Key = QByteArray("Key text of thirty-seven characters..").left(37);
    d.Id = QByteArray("\x01\x02\x03", 3);
    d.SoftwareVersion = "AGENT 4.01";
    d.HardwareVersion = "Board C";
    return d;
}

} // namespace

// Firmware upgrades through the download dialog against the simulated agent.
class TestDownload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The temporary home must be in place before any fixture reads settings, so it is set once for
    // the whole test case.
    void initTestCase() { TWindowFixture::UseTemporaryHomes(home); }

    void init()
    {
        // A new fixture per test function, so the agent's counters and the collected boxes start
        // empty.
        f = std::make_unique<TWindowFixture>();
        QVERIFY(f->StartWithAgent());
        // Removes the previous test's received file so that ReceivedImage reflects only this
        // download; the agent writes what it receives to that path.
        QFile::remove(Received());
        f->Agent->Download.Options.OutputFile = Received();
    }
    // Destroying the fixture here tears down the window and the agent before the next init builds
    // new ones.
    void cleanup() { f.reset(); }

    void fourRecordFile_isLoadedIntoTheAgent_data()
    {
        // The four rows cross download kind 1 and 2 with and without scrambling.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("scrambled");
        QTest::newRow("mode A") << 1 << false;
        QTest::newRow("mode B") << 2 << false;
        QTest::newRow("mode A scrambled") << 1 << true;
        QTest::newRow("mode B scrambled") << 2 << true;
    }
    void fourRecordFile_isLoadedIntoTheAgent()
    {
        QFETCH(int, kind);
        QFETCH(bool, scrambled);
        // The default argument gives an image of one 210-byte record.
        const TDownloadImage image = Download(kind, scrambled);
        StartDownload(image);
        // RunDownload must see the dialog close before any result is checked.
        QVERIFY(f->RunDownload());
        QCOMPARE(f->Errors, QStringList());
        // Exactly one question is asked, and it quotes the file's software version.
        QCOMPARE(f->Questions.size(), 1);
        QVERIFY(f->Questions[0].contains(QLatin1String("Software: \"AGENT 4.01\"")));
        QCOMPARE(f->Informations, QStringList{QStringLiteral("Download finished.\nRestarting the system now ...")});
        // The agent's output file must equal the image byte for byte, whatever the kind or
        // scrambling.
        QCOMPARE(ReceivedImage(), image.Image);
        QCOMPARE(f->Agent->Download.StartAddress(), image.Address);
        QVERIFY(f->Agent->Download.Finished());
        // A finished download leads to one reboot, shows the file's versions on the dialog's
        // labels and leaves polling running again.
        QCOMPARE(f->Agent->Reboots(), 1);
        QCOMPARE(Label("LbSW"), QStringLiteral("AGENT 4.01"));
        QCOMPARE(Label("LbHW"), QStringLiteral("Board C"));
        QCOMPARE(f->Find<QLabel>("StatusPanel1")->text(), QStringLiteral("Restarting the system now ..."));
        QVERIFY(f->Link().PollTimer().Enabled());
    }

    void busyAgent_getsTheBlockAgain()
    {
        // BusyEvery makes the agent answer busy now and then; the image must still arrive whole.
        f->Agent->Download.Options.BusyEvery = 3;
        const TDownloadImage image = Download(1, false, 12);
        StartDownload(image);
        QVERIFY(f->RunDownload());
        QCOMPARE(f->Errors, QStringList());
        QCOMPARE(ReceivedImage(), image.Image);
        // Only a lower bound: with busy answers, the block count may exceed twelve.
        QVERIFY(f->Agent->Download.DataBlocks() >= 12);
    }

    void longerFile_showsProgressRemainingTimeAndABlinkingLamp()
    {
        f->Agent->Download.Options.BusyEvery = 10; // a second's pause now and then
        // Sixty records keep the data step long enough for the remaining time and the lamp to
        // change.
        const TDownloadImage image = Download(2, false, 60);
        StartDownload(image);
        TFormDL& dialog = *f->Window().FormDL();
        auto* progress = dialog.findChild<QProgressBar*>(QStringLiteral("PBar"));
        auto* rest = dialog.findChild<QLabel*>(QStringLiteral("LbRestTime"));
        QSet<int> lamps;
        const QRegularExpression minutesAndSeconds(QStringLiteral("^\\d\\d:\\d\\d$"));
        bool restShown = false;
        // The first loop only reaches the data step, so the samples below come from that step
        // alone.
        while (dialog.isVisible() && dialog.Sequence().Step() != TDownloadSequence::stData)
            QVERIFY(f->StepMillisecond());
        // Every millisecond of the data step, the lamp's colour is collected and the
        // remaining-time label is checked for a visible mm:ss text.
        while (dialog.isVisible() && dialog.Sequence().Step() == TDownloadSequence::stData) {
            lamps << dialog.LBAbort()->ActiveLight();
            restShown = restShown || (!rest->isHidden() && minutesAndSeconds.match(rest->text()).hasMatch());
            QVERIFY(f->StepMillisecond());
        }
        QVERIFY(restShown);
        QVERIFY(lamps.contains(LedRed) && lamps.contains(LedGray)); // blinking while data flows
        // Once the data step is over, progress stands at its maximum and the remaining time is
        // hidden again.
        QCOMPARE(progress->maximum(), 62);
        QCOMPARE(progress->value(), 62);
        QVERIFY(rest->isHidden());
        // The remaining steps run to the end, and the whole image must arrive.
        QVERIFY(f->RunDownload());
        QCOMPARE(ReceivedImage(), image.Image);
    }

    void silentAgent_endsWithTimeoutAndQueuesAbort()
    {
        // The agent stops answering at the announce step.
        f->Agent->Download.Options.SilentAt = QStringLiteral("announce");
        QStringList queuedAtError;
        // This handler replaces the dialog's Error box and records the send queue at the moment
        // the box appears.
        f->Window().FormDL()->Dialogs.Error = [&](const QString& text) {
            f->Errors << text;
            queuedAtError = f->Link().SendQueue().Lines();
        };
        StartDownload(Download(1, false));
        // After 9990 ms without an answer the dialog is still open with no error; 20 ms later, at
        // 10010, the timeout box has appeared, so the limit falls between the two.
        f->Clock.Advance(9990);
        QVERIFY(f->Window().FormDL()->isVisible());
        QVERIFY(f->Errors.isEmpty());
        f->Clock.Advance(20);
        QCOMPARE(f->Errors, QStringList{QStringLiteral("Timeout, download aborted.")});
        // At the box only the abort command is queued, and afterwards the dialog is closed.
        QCOMPARE(queuedAtError, QStringList{QStringLiteral("DA")});
        QVERIFY(!f->Window().FormDL()->isVisible());
    }

    void corruptedFile_failsItsChecksumBeforeAnythingIsSent()
    {
        // Builds a valid file, then flips bit 0x40 of one byte in its body, so only the checksum
        // can notice the change.
        QByteArray bytes = BuildDownloadFile(Download(1, false));
        bytes[3 * 216 + 100] = static_cast<char>(bytes[3 * 216 + 100] ^ 0x40);
        const QString file = Write(bytes);
        f->FileToOpen = file;
        f->Trigger("SWDownload1");
        // A few milliseconds let the window check the file. The error names the file, no question
        // is asked, the dialog stays closed and no block reaches the agent.
        f->Clock.Advance(5);
        QCOMPARE(f->Errors, QStringList{QStringLiteral("Checksum failure in file:\n\"%1\"").arg(file)});
        QVERIFY(f->Questions.isEmpty());
        QVERIFY(!f->Window().FormDL()->isVisible());
        QCOMPARE(f->Agent->Download.DataBlocks(), 0);
    }

    void lampClick_abortsTheDownload()
    {
        StartDownload(Download(1, false, 40));
        TFormDL& dialog = *f->Window().FormDL();
        // Waits for the data step, so the click interrupts a transfer in progress.
        while (dialog.Sequence().Step() != TDownloadSequence::stData)
            QVERIFY(f->StepMillisecond());
        // Clicking the lamp closes the dialog at once and leaves exactly the abort command queued.
        QTest::mouseClick(dialog.LBAbort(), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(f->Link().SendQueue().Lines(), QStringList{QStringLiteral("DA")});
        // Once the abort is sent and answered, the agent has not finished the download.
        QVERIFY(f->Drain());
        QVERIFY(!f->Agent->Download.Finished());
    }

    void escOrCloseAtEachStep_abortsAsTheLampDoes_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("esc");
        // Four steps, each with Esc and with closing the window, give eight rows; the file check
        // row waits for stIdle.
        const std::pair<const char*, TDownloadSequence::TStep> steps[] = {{"file check", TDownloadSequence::stIdle},
                                                                          {"announce", TDownloadSequence::stAnnounce},
                                                                          {"start", TDownloadSequence::stStart},
                                                                          {"data", TDownloadSequence::stData}};
        for (const auto& [name, step] : steps) {
            QTest::addRow("Esc at %s", name) << int(step) << true;
            QTest::addRow("window closed at %s", name) << int(step) << false;
        }
    }
    void escOrCloseAtEachStep_abortsAsTheLampDoes()
    {
        QFETCH(int, step);
        QFETCH(bool, esc);
        // A silent agent keeps the download in the step.
        if (step == TDownloadSequence::stAnnounce)
            f->Agent->Download.Options.SilentAt = QStringLiteral("announce");
        if (step == TDownloadSequence::stStart)
            f->Agent->Download.Options.SilentAt = QStringLiteral("start");
        // Forty records keep the data step running long enough to close the dialog during it.
        StartDownload(Download(1, false, 40));
        TFormDL& dialog = *f->Window().FormDL();
        QTRY_COMPARE(f->Agent->Download.Aborts(), 1); // sent before the file was chosen
        const int abortsBefore = 1;
        // Steps the clock until the sequence reaches the row's step.
        while (dialog.Sequence().Step() != step)
            QVERIFY(f->StepMillisecond());
        // In the data step, one more millisecond passes so that the step is under way when it is
        // left.
        if (step == TDownloadSequence::stData)
            QVERIFY(f->StepMillisecond());
        // Esc and close must end alike: the dialog hidden, the sequence stopped, only the abort
        // queued and polling on.
        if (esc)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Sequence().Running());
        QCOMPARE(f->Link().SendQueue().Lines(), QStringList{QStringLiteral("DA")});
        QVERIFY(f->Link().PollTimer().Enabled());
        // Drain sends the abort, and the agent then counts one more abort than the one sent at the
        // start.
        QVERIFY(f->Drain());
        QCOMPARE(f->Agent->Download.Aborts(), abortsBefore + 1);
        // Nothing more of the download goes out, and no late box appears.
        const int blocks = f->Agent->Download.DataBlocks();
        // Fifteen seconds of clock give any leftover download timer time to fire; after that, no
        // block, error or information may follow.
        f->Clock.Advance(15000);
        QVERIFY(f->Drain());
        QCOMPARE(f->Agent->Download.DataBlocks(), blocks);
        QCOMPARE(f->Errors, QStringList());
        QCOMPARE(f->Informations, QStringList());
    }

    void dialog_isCentredOnTheScreen()
    {
        // With the main window at the screen's corner, centring on the window instead of the
        // screen would show as a large offset.
        f->Window().move(0, 0);
        StartDownload(Download(1, false));
        const TFormDL& dialog = *f->Window().FormDL();
        const QPoint offset = dialog.frameGeometry().center() - dialog.screen()->availableGeometry().center();
        // Two pixels allow for rounding of the two centres; a failure prints the offset.
        QVERIFY2(offset.manhattanLength() <= 2, qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    void boxes_openOverTheDownloadDialog()
    {
        // A dialog of its own: the window's has its boxes answered by the test.
        TFormDL own(f->Link(), *f->Window().FormDebug(), &f->Window());
        // A separate dialog is used because the window's own dialog would pass Error to the
        // fixture's handler.
        own.show();
        QWidget* parent = nullptr;
        // The zero-delay timer runs inside the box's modal event loop. There it finds the box as
        // the active modal widget, records its parent and closes it, so Error can return.
        QTimer::singleShot(0, &own, [&parent] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                parent = box->parentWidget();
                box->close();
            }
        });
        own.Dialogs.Error(QStringLiteral("Timeout, download aborted."));
        QCOMPARE(parent, &own);
    }

    void closingTheWindowDuringADownload_endsCleanly()
    {
        StartDownload(Download(1, false, 40));
        // Reaches the data step plus one millisecond, so the window is destroyed with a transfer
        // under way.
        while (f->Window().FormDL()->Sequence().Step() != TDownloadSequence::stData)
            QVERIFY(f->StepMillisecond());
        QVERIFY(f->StepMillisecond());
        f.reset(); // the sanitizers watch what the window leaves behind
    }

    void debugOption_showsTheTraffic()
    {
        // This test needs a port stored before the window exists, so it replaces the fixture that
        // init built.
        f.reset();
        f = std::make_unique<TWindowFixture>();
        f->StorePort(TDModule::IpNetPort);
        f->StartAgent();
        f->CreateWindow();
        // The start options go in before Start reads the stored settings; the file name becomes
        // the window's download file, and with the second option set the debug window is open by
        // the end, as checked below.
        f->Window().SetStartOptions({QStringLiteral("/srv/agent.td1"), true});
        f->Start();
        QCOMPARE(f->Window().DownloadFile(), QStringLiteral("/srv/agent.td1"));
        // Lets the start-up exchanges finish before the download begins.
        QVERIFY(f->Drain());
        StartDownload(Download(1, false));
        // The open dialog proposed the file named at start-up.
        QCOMPARE(f->OfferedFiles.last(), QStringLiteral("/srv/agent.td1"));
        QVERIFY(f->RunDownload());
        QVERIFY(f->Window().FormDebug()->isVisible());
        const QListWidget* list = f->Window().FormDebug()->HSLBDebug();
        QStringList lines;
        // Only the first eleven characters of each debug line are kept, enough for the leading
        // bytes compared below.
        for (int row = 0; row < list->count(); ++row)
            lines << list->item(row)->text().left(11);
        // The answer to the abort sent first may come in before the file is checked.
        lines.removeAll(QStringLiteral("7E 01"));
        QCOMPARE(lines, QStringList({QStringLiteral("FC 01 02 03"), QStringLiteral("D0 01 02 03"),
                                     QStringLiteral("DD 01 02 03"), QStringLiteral("DF"), QStringLiteral("DE")}));
    }

private:
    // The agent writes the image it received to this path inside the temporary home.
    QString Received() const { return home.filePath(QStringLiteral("received.bin")); }
    QByteArray ReceivedImage() const
    {
        QFile file(Received());
        // A missing file reads as an empty array, which fails any comparison with a non-empty
        // image.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString Write(const QByteArray& bytes)
    {
        const QString name = home.filePath(QStringLiteral("agent.td1"));
        QFile file(name);
        // Returns an empty name if opening fails or not every byte is written; StartDownload
        // checks for that.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return {};
        return name;
    }

    void StartDownload(const TDownloadImage& image)
    {
        // FileToOpen is the answer the fixture's open dialog gives when the action asks for a
        // file.
        f->FileToOpen = Write(BuildDownloadFile(image));
        QVERIFY(!f->FileToOpen.isEmpty());
        f->Trigger("SWDownload1");
        // The open dialog was shown with this title, the window took the file and the download
        // dialog is open.
        QCOMPARE(f->FileDialogTitles.last(), QStringLiteral("Open download file"));
        QCOMPARE(f->Window().DownloadFile(), f->FileToOpen);
        QVERIFY(f->Window().FormDL()->isVisible());
    }

    QString Label(const char* name) const
    {
        // Reads a label of the window's download dialog by object name.
        return f->Window().FormDL()->findChild<QLabel*>(QLatin1String(name))->text();
    }

    QTemporaryDir home;
    std::unique_ptr<TWindowFixture> f;
};

// QTEST_MAIN supplies main, creating the application object the widgets need.
QTEST_MAIN(TestDownload)
#include "tst_download.moc"
