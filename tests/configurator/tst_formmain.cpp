/*
 * Checks the configurator's main window as an operator sees it, mostly without a link. It covers
 * start-up state, field limits and checks, port choice, trap list editing, the clock page, ZIZ
 * descriptions, storing the configuration and help. Most test functions build their own
 * TWindowFixture, create the window and drive it by object name through typing, clicks, key
 * presses and menu actions. They then read widget state, the link's settings and its send queue.
 * Boxes and file dialogs are answered from the fixture's fields, and a few tests run Start, which
 * reads the stored settings, with or without a stored port.
 */
#include "AboutDlg.h"
#include "AgentCommands.h"
#include "ClockPage.h"
#include "CommandQueue.h"
#include "DModule.h"
#include "FormMain.h"
#include "HelpBrowser.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "Vendorize.h"
#include "VerInfo.h"
#include "WindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

bool Red(const QLineEdit* edit)
{
    // A field that fails its check shows its text in red; this reads that colour from the palette.
    return edit->palette().color(QPalette::Text) == QColor(Qt::red);
}

} // namespace

// The configurator's main window as an operator meets it without an agent:
// its controls, the field checks, trap list editing, the clock displays, the
// ZIZ descriptions and help.
class TestFormMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The temporary home is set before any window reads settings, and every test function's
    // fixture shares it.
    void initTestCase() { TWindowFixture::UseTemporaryHomes(home); }

    void captionAndAbout_followSelectedVendor_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("comments");
        // The rows select vendors 0 and 3 and list the caption, product name and About comments
        // expected for each.
        QTest::newRow("Corvane") << 0 << QStringLiteral("Corvane ZentrelPAC") << QStringLiteral("ZentrelPAC")
                                 << QStringLiteral("Zentrel Proxy Agent Configurator");
        QTest::newRow("Jenvik") << 3 << QStringLiteral("Jenvik Optic Link Console PAC")
                                << QStringLiteral("Optic Link Console PAC")
                                << QStringLiteral("Optic Link Console Proxy Agent Configurator");
    }
    void captionAndAbout_followSelectedVendor()
    {
        QFETCH(int, vendor);
        QFETCH(QString, caption);
        QFETCH(QString, product);
        QFETCH(QString, comments);
        TQvDataModule vendors;
        // The vendor is selected before the window is built, so the caption, the About box and the
        // status panel come out for that vendor.
        vendors.SelectVendor(vendor);
        const TVerInfoRes version(QStringLiteral(":/version/ZentrelPAC.ver"));
        TFormMain window(version);
        QCOMPARE(window.windowTitle(), caption);
        const TAboutBoxDlg& box = *window.About();
        QCOMPARE(box.ProductName, product);
        QCOMPARE(box.Version, version.ProductVersion());
        QCOMPARE(box.Copyright, QStringLiteral("Corvane Communications, Inc."));
        QCOMPARE(box.Comments, comments);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("StatusPanel1"))->text(), product);
    }

    void newWindow_showsDevicePageAndStartsLater()
    {
        // Without Start the window has not yet read its settings, so this shows only the state
        // right after construction.
        TWindowFixture f;
        f.CreateWindow();
        QCOMPARE(f.Window().ShownPage(), apDevice);
        // No COM port is chosen yet, the ZIZ table has 30 rows, and the download action and the
        // listed store buttons stay disabled.
        QCOMPARE(f.Link().APD().ComNumber(), 0);
        QCOMPARE(f.Find<QTableWidget>("LVZiz")->rowCount(), 30);
        QVERIFY(!f.Find<QAction>("SWDownload1")->isEnabled());
        QVERIFY(!f.Find<QToolButton>("SBSwLoad")->isEnabled());
        for (const char* button : {"SBStoreTrap", "SBEditTrap", "SBEraseTrap", "SBPortOK", "SBFromCfgIp", "SBFromCfgSnmp",
                                   "SBFromCfgCommunities", "SBFromCfgTraps", "SBZizFromIni"})
            QVERIFY2(!f.Find<QToolButton>(button)->isEnabled(), button);
    }

    void controls_startWithTheirTextsHintsAndLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("maxLength");
        // none is the default maxLength of a fresh QLineEdit, so these rows expect no limit set.
        const int none = QLineEdit().maxLength();
        QTest::newRow("IpAddress") << "EdIpAddress" << "127.0.0.0" << "" << none;
        QTest::newRow("MyIpAddress") << "EdMyIpAddress" << "0.0.0.0" << "for \"undefined\" enter 0.0.0.0" << none;
        QTest::newRow("MySubnetMask") << "EdMySubnetMask" << "255.255.255.0"
                                      << "For addresses outside the subnet the gateway is used" << none;
        QTest::newRow("Tos") << "EdTos" << "0" << "Decimal number 0..255" << 3;
        QTest::newRow("Ttl") << "EdTtl" << "255" << "Decimal number 1..255" << 3;
        QTest::newRow("SysContact") << "EdSysContact" << "Contact"
                                    << "sets the agent's mib-2.system.sysContact variable" << 255;
        QTest::newRow("SysLocation") << "EdSysLocation" << "Location"
                                     << "sets the agent's mib-2.system.sysLocation variable" << 255;
        QTest::newRow("ReadCommunity") << "EdReadCommunity" << "public" << "" << 64;
        QTest::newRow("TrapCommunity") << "EdTrapCommunity" << "alarm" << "" << 64;
        QTest::newRow("TrapAddress") << "EdTrapAddress" << "0.0.0.0" << "Edit or add a trap IP address" << none;
        QTest::newRow("AuthIpAddress") << "EdAuthIpAddress" << "0.0.0.0" << "Define authent. IP address" << none;
        QTest::newRow("Date") << "EdDate" << "2000-00-00" << "Date format: yyyy-mm-dd" << none;
        QTest::newRow("Time") << "EdTime" << "00:00:00" << "Time format: hh:mm:ss" << none;
    }
    void controls_startWithTheirTextsHintsAndLimits()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        QFETCH(int, maxLength);
        // Each row builds a fresh window, so earlier typing cannot change the starting texts.
        TWindowFixture f;
        f.CreateWindow();
        const QLineEdit* edit = f.Find<QLineEdit>(qPrintable(name));
        QVERIFY(edit);
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->toolTip(), hint);
        QCOMPARE(edit->maxLength(), maxLength);
    }

    void noPortStored_keepsPortPageInFront_andSendsNothing()
    {
        TWindowFixture f;
        // The agent runs, but no port is stored, so start-up must leave it unreached.
        f.StartAgent();
        f.CreateWindow();
        f.Start();
        QCOMPARE(f.Window().ShownPage(), apPort);
        // Every configuration menu entry, and selecting the Traps tab directly, leaves the Port
        // page in front.
        for (const char* entry : {"CfgIp", "CfgSnmp", "CfgCommunities", "CfgTraps", "CfgClock", "CfgZiz", "CfgDevice"}) {
            f.Trigger(entry);
            QCOMPARE(f.Window().ShownPage(), apPort);
        }
        f.Find<QTabWidget>("PageCtrl")->setCurrentIndex(apTraps);
        QCOMPARE(f.Window().ShownPage(), apPort);
        QVERIFY(!f.Link().PollTimer().Enabled());
        // Ten seconds of clock plus the pending events pass without a single request reaching the
        // agent.
        f.Clock.Advance(10000);
        QCoreApplication::processEvents();
        QCOMPARE(f.Agent->Requests(), 0);
        QCOMPARE(f.Find<QLabel>("StatusPanel0")->text(), QStringLiteral("Disconnected"));
        QVERIFY(f.Find<QLineEdit>("EdIpAddress")->isHidden());
        QVERIFY(!f.Find<QToolButton>("SBPortOK")->isEnabled());
    }

    void badField_turnsRedAndDisablesItsStoreButton_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("otherField"); // another field of the page, made valid first
        QTest::addColumn<QString>("otherText");
        QTest::newRow("address") << "EdMyIpAddress" << "192.168.1" << "192.168.001.010" << "SBTakeIP" << "" << "";
        QTest::newRow("mask") << "EdMySubnetMask" << "255.255.255.256" << "255.255.0.0" << "SBTakeIP" << "" << "";
        QTest::newRow("gateway") << "EdMyDefaultGateway" << "10.0.0.x" << ".0.0.1" << "SBTakeIP" << "" << "";
        QTest::newRow("type of service") << "EdTos" << "256" << "255" << "SBTakeIP" << "" << "";
        QTest::newRow("time to live") << "EdTtl" << "0" << "1" << "SBTakeIP" << "" << "";
        QTest::newRow("trap address") << "EdTrapAddress" << "1.2.3.4.5" << "10.0.0.1" << "SBStoreTrap" << "" << "";
        QTest::newRow("authentication") << "EdAuthIpAddress" << "1.2.3." << "10.0.0.2" << "SBTrapsOk" << "" << "";
        // 2004 is a leap year and 2005 is not, so 2-29 is valid only in the good text.
        QTest::newRow("date") << "EdDate" << "2005-2-29" << "2004-2-29" << "SBSetClock" << "" << "";
        QTest::newRow("date with a two-digit year") << "EdDate" << "25-03-09" << "2025-03-09" << "SBSetClock" << "" << "";
        QTest::newRow("date before the year 1000") << "EdDate" << "999-01-01" << "1999-01-01" << "SBSetClock" << "" << "";
        // SNMP texts and communities beyond Latin-1 count as bad input.
        QTest::newRow("sysContact beyond Latin-1") << "EdSysContact" << "5 \u20AC" << "5 EUR" << "SBSnmpOk" << "" << "";
        QTest::newRow("community beyond Latin-1") << "EdWriteCommunity" << "\u03B1\u03B2" << "ab" << "SBCommunityOk" << ""
                                                  << "";
        // The first date shown, 2000-00-00, is no date.
        QTest::newRow("time") << "EdTime" << "24:00:00" << "7:5:0" << "SBSetClock" << "EdDate" << "-3-1";
    }
    void badField_turnsRedAndDisablesItsStoreButton()
    {
        QFETCH(QString, field);
        QFETCH(QString, bad);
        QFETCH(QString, good);
        QFETCH(QString, button);
        QFETCH(QString, otherField);
        QFETCH(QString, otherText);
        TWindowFixture f;
        f.CreateWindow();
        // Rows with another field type it first, so that only the tested field decides the button.
        if (!otherField.isEmpty())
            f.Type(qPrintable(otherField), otherText);
        QLineEdit* edit = f.Edit(qPrintable(field));
        auto* store = f.Find<QToolButton>(qPrintable(button));
        // Bad text turns the field red and disables its store button; good text reverses both.
        f.Type(qPrintable(field), bad);
        QVERIFY(Red(edit));
        QVERIFY(!store->isEnabled());
        f.Type(qPrintable(field), good);
        QVERIFY(!Red(edit));
        QVERIFY(store->isEnabled());
    }

    void textBeyondLatin1_isRefusedWithAMessage()
    {
        TWindowFixture f;
        f.CreateWindow();
        // The status panel shows the Latin-1 failure, and the SNMP store button stays disabled.
        f.Type("EdSysLocation", QStringLiteral("Z\u00FCrich \u2013 Hall 2"));
        QCOMPARE(f.Find<QLabel>("StatusPanel1")->text(), AgentCommands::Latin1Failure());
        QVERIFY(!f.Find<QToolButton>("SBSnmpOk")->isEnabled());
        // A ZIZ description is stored on its own: refused with a box, nothing queued.
        auto* list = f.Find<QTableWidget>("LVZiz");
        // Row 5 is selected so that its description, column 4, can be compared afterwards.
        list->selectRow(5);
        const QString before = list->item(5, 4)->text();
        f.Type("EdIfDescription", QStringLiteral("Link \u2192 roof"));
        f.Click("SBZizOk");
        // One error box appears, nothing is queued and the table keeps its text.
        QCOMPARE(f.Errors, QStringList{AgentCommands::Latin1Failure()});
        QVERIFY(f.Link().SendQueue().IsEmpty());
        QCOMPARE(list->item(5, 4)->text(), before);
    }

    void storeButton_staysDisabledWhileAnotherFieldOfItsPageFails()
    {
        TWindowFixture f;
        f.CreateWindow();
        // Both fields are on the IP page: a valid TOS does not enable the button while the address
        // still fails.
        f.Type("EdMyIpAddress", QStringLiteral("10.0.0"));
        f.Type("EdTos", QStringLiteral("16"));
        QVERIFY(!f.Find<QToolButton>("SBTakeIP")->isEnabled());
        f.Type("EdMyIpAddress", QStringLiteral("10.0.0.9"));
        QVERIFY(f.Find<QToolButton>("SBTakeIP")->isEnabled());
    }

    void portChoice_showsAddressOnlyForIpNet_andGuardsItsStoreButton()
    {
        // The variable is set only while the window is built, and entry 3 then shows the device's
        // base name in brackets.
        qputenv("ZENTREL_COM3", "/dev/pts/77");
        TWindowFixture f;
        f.CreateWindow();
        qunsetenv("ZENTREL_COM3");
        f.Start();
        auto* port = f.Find<QComboBox>("CBPort");
        auto* ok = f.Find<QToolButton>("SBPortOK");
        // There are 22 entries: none at 0, COM1 to COM20 at 1 to 20 and IP Net at 21.
        QCOMPARE(port->count(), 22);
        QCOMPARE(port->itemText(0), QStringLiteral("none"));
        QCOMPARE(port->itemText(3), QStringLiteral("COM3 (pts/77)"));
        QVERIFY(port->itemText(20).startsWith(QLatin1String("COM20")));
        QCOMPARE(port->itemText(21), QStringLiteral("IP Net"));
        port->setFocus();
        // End selects the last entry, IP Net, which shows the address field and enables OK.
        QTest::keyClick(port, Qt::Key_End);
        QCOMPARE(port->currentIndex(), 21);
        QVERIFY(f.Edit("EdIpAddress")->isVisible());
        QVERIFY(ok->isEnabled());
        // A three-part address turns red and disables OK until a full one is typed.
        f.Type("EdIpAddress", QStringLiteral("127.0.0"));
        QVERIFY(Red(f.Edit("EdIpAddress")));
        QVERIFY(!ok->isEnabled());
        f.Type("EdIpAddress", QStringLiteral("127.0.0.2"));
        QVERIFY(ok->isEnabled());
        port->setFocus();
        // Home selects none, which hides the address field again.
        QTest::keyClick(port, Qt::Key_Home);
        QVERIFY(f.Edit("EdIpAddress")->isHidden());
    }

    void fullTrapList_takesOnlyAReplacement()
    {
        TWindowFixture f;
        f.CreateWindow();
        auto* list = f.Find<QListWidget>("LBTrapAddresses");
        auto* store = f.Find<QToolButton>("SBStoreTrap");
        // Ten addresses, each stored with Return, which also clears the field, fill the list.
        for (int n = 1; n <= 10; ++n) {
            f.Type("EdTrapAddress", QStringLiteral("10.0.0.%1").arg(n));
            QTest::keyClick(f.Edit("EdTrapAddress"), Qt::Key_Return); // Enter stores
            QVERIFY(f.Edit("EdTrapAddress")->text().isEmpty());
        }
        QCOMPARE(list->count(), 10);
        QCOMPARE(f.Link().Settings().LBTrapAddresses.last(), QStringLiteral("10.0.0.10"));
        // With nothing selected, an eleventh address is refused: Store is disabled and Return adds
        // nothing.
        f.Type("EdTrapAddress", QStringLiteral("10.0.0.99"));
        QVERIFY(!store->isEnabled());
        QTest::keyClick(f.Edit("EdTrapAddress"), Qt::Key_Return);
        QCOMPARE(list->count(), 10);

        // With one entry selected, Store replaces that entry in the list and the settings, the
        // count stays ten and the current row ends at 9.
        list->item(4)->setSelected(true);
        QVERIFY(store->isEnabled());
        QVERIFY(f.Find<QToolButton>("SBEditTrap")->isEnabled());
        f.Click("SBStoreTrap");
        QCOMPARE(list->item(4)->text(), QStringLiteral("10.0.0.99"));
        QCOMPARE(list->count(), 10);
        QCOMPARE(f.Link().Settings().LBTrapAddresses[4], QStringLiteral("10.0.0.99"));
        QCOMPARE(list->currentRow(), 9);
    }

    void trapListButtons_editEraseAndUnselect()
    {
        TWindowFixture f;
        f.CreateWindow();
        auto* list = f.Find<QListWidget>("LBTrapAddresses");
        // Writing the settings' list and calling Changed shows it in the widget.
        f.Link().Settings().LBTrapAddresses = {QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"),
                                               QStringLiteral("10.0.0.3")};
        f.Link().Settings().Changed();
        QCOMPARE(list->count(), 3);
        QVERIFY(!f.Find<QToolButton>("SBEraseTrap")->isEnabled());
        // With two entries selected, Erase is enabled and Edit disabled.
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        QVERIFY(f.Find<QToolButton>("SBEraseTrap")->isEnabled());
        QVERIFY(!f.Find<QToolButton>("SBEditTrap")->isEnabled());
        // With two selected, Store appends rather than replaces.
        f.Type("EdTrapAddress", QStringLiteral("10.0.0.4"));
        f.Click("SBStoreTrap");
        QCOMPARE(f.Items("LBTrapAddresses").last(), QStringLiteral("10.0.0.4"));
        f.Click("SBEraseTrap");
        QCOMPARE(f.Items("LBTrapAddresses"), QStringList({QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.4")}));
        QCOMPARE(f.Link().Settings().LBTrapAddresses, f.Items("LBTrapAddresses"));

        // With one entry selected, Edit copies its text into the field.
        list->item(1)->setSelected(true);
        f.Click("SBEditTrap");
        QCOMPARE(f.Edit("EdTrapAddress")->text(), QStringLiteral("10.0.0.4"));
        f.Edit("EdTrapAddress")->clear();
        const QPoint first = list->visualItemRect(list->item(0)).center();
        // A double-click on an entry copies it into the field as Edit does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
        QCOMPARE(f.Edit("EdTrapAddress")->text(), QStringLiteral("10.0.0.2"));
        // Unselect all clears the selection and disables Erase again.
        f.Find<QAction>("Unselectall1")->trigger();
        QVERIFY(list->selectedItems().isEmpty());
        QVERIFY(!f.Find<QToolButton>("SBEraseTrap")->isEnabled());
    }

    void pcClock_fillsTheFields_andAgentClockIsReadEverySecond()
    {
        TWindowFixture f;
        // An IP Net port is stored, so Start opens the link although no agent was started.
        f.StorePort(TDModule::IpNetPort);
        f.CreateWindow();
        f.Start();
        f.Window().ShowPage(apClock);
        // The clock is fixed at 08:15:30, and the PC clock's tick 1000 ms later shows 08:15:31.
        f.Clock.SetNow(QDateTime(QDate(2031, 7, 4), QTime(8, 15, 30)));
        auto* clockType = f.Find<QLabel>("LbClockType");
        QVERIFY(clockType->isHidden());
        f.Click("SBPCClock");
        QCOMPARE(clockType->text(), QStringLiteral("PC"));
        QVERIFY(!clockType->isHidden());
        // While the PC clock is shown, the date cannot be edited, and the set button is enabled.
        QVERIFY(!f.Edit("EdDate")->isEnabled());
        f.Clock.Advance(1000);
        QCOMPARE(f.Edit("EdDate")->text(), QStringLiteral("2031-07-04"));
        QCOMPARE(f.Edit("EdTime")->text(), QStringLiteral("08:15:31"));
        QVERIFY(f.Find<QToolButton>("SBSetClock")->isEnabled());

        // Reading the agent's clock unchecks the PC clock, changes the clock type and clears the
        // date.
        f.Click("SBReadClock");
        QVERIFY(!f.Find<QToolButton>("SBPCClock")->isChecked());
        QCOMPARE(clockType->text(), QStringLiteral("Proxy Agent"));
        QVERIFY(f.Edit("EdDate")->text().isEmpty());
        // With polling off and the queue emptied, each second's clock request stays queued: three
        // seconds give three CC lines.
        f.Link().PollTimer().SetEnabled(false); // keep what is queued
        f.Link().SendQueue().Replace({});
        f.Clock.Advance(3000);
        QCOMPARE(f.Link().SendQueue().Lines(), QStringList(3, QStringLiteral("CC")));
        QCOMPARE(f.Edit("EdDate")->text(), QString()); // the agent's answers fill it

        f.Trigger("CfgIp"); // leaving the page stops reading the agent's clock
        QVERIFY(!f.Find<QToolButton>("SBReadClock")->isChecked());
        QVERIFY(f.Edit("EdDate")->isEnabled());
        // Back on the page, two clicks toggle reading on and off again: the clock type is hidden,
        // the date is editable and the PC timer is stopped.
        f.Trigger("CfgClock");
        f.Click("SBReadClock");
        f.Click("SBReadClock");
        QVERIFY(clockType->isHidden());
        QVERIFY(f.Edit("EdDate")->isEnabled());
        QVERIFY(!f.Find<TClockPage>("TSClock")->PCTimer().Enabled());
    }

    void zizDescription_isStoredForRowsWithACommandOnly()
    {
        TWindowFixture f;
        f.CreateWindow();
        auto* list = f.Find<QTableWidget>("LVZiz");
        QLineEdit* description = f.Edit("EdIfDescription");
        QVERIFY(!description->isEnabled());
        // Selecting row 5 enables the field; storing updates column 4 and queues the one command
        // line compared below.
        list->selectRow(5);
        QVERIFY(description->isEnabled());
        f.Type("EdIfDescription", QStringLiteral("Link to hall 2"));
        f.Click("SBZizOk");
        QCOMPARE(list->item(5, 4)->text(), QStringLiteral("Link to hall 2"));
        QCOMPARE(f.Link().SendQueue().Lines(), QStringList{QStringLiteral("D7 12 05 4C 69 6E 6B 20 74 6F 20 68 61 6C 6C 20 32")});

        f.Link().SendQueue().Replace({});
        // Row 28 keeps the description in the table and the settings but queues nothing.
        list->selectRow(28);
        f.Type("EdIfDescription", QStringLiteral("Spare"));
        f.Click("SBZizOk");
        QCOMPARE(list->item(28, 4)->text(), QStringLiteral("Spare"));
        QCOMPARE(f.Link().Settings().LVZiz[28].Description, QStringLiteral("Spare"));
        QVERIFY(f.Link().SendQueue().IsEmpty());

        // Without a selection the field is disabled and emptied.
        list->clearSelection();
        QVERIFY(!description->isEnabled());
        QVERIFY(description->text().isEmpty());
    }

    void storeConfiguration_withoutAgent_readNowStoresNothing_aFilesValuesAskNothing()
    {
        TWindowFixture f;
        f.CreateWindow();
        f.Start(); // no port
        // The file the fixture's save dialog answers with, inside the temporary home.
        f.FileToSave = home.filePath(QStringLiteral("offline.cfg"));
        // Choices is the button the fixture picks when the question appears.
        f.Choices = {QStringLiteral("Read now")};
        f.Trigger("StoreConfiguration1");
        QCOMPARE(f.Questions.size(), 1);
        // Read now without a link asks once, raises this error and writes no file.
        QCOMPARE(f.Errors, QStringList{QStringLiteral("No link to the agent is open; nothing was stored.")});
        QVERIFY(!QFile::exists(f.FileToSave));

        // Store anyway asks a second time and writes the file.
        f.Choices = {QStringLiteral("Store anyway")};
        f.Trigger("StoreConfiguration1");
        QCOMPARE(f.Questions.size(), 2);
        QVERIFY(QFile::exists(f.FileToSave));
        // Values read from a file stand in for the agent's: storing them asks nothing.
        f.FileToOpen = f.FileToSave;
        f.Trigger("ReadConfiguration1");
        f.Trigger("StoreConfiguration1");
        // Storing values read from the file raises neither a question nor another error.
        QCOMPARE(f.Questions.size(), 2);
        QCOMPARE(f.Errors.size(), 1);
    }

    void help_showsContentsAndTheShownPage()
    {
        TWindowFixture f;
        f.CreateWindow();
        // Alt+F1 opens the help browser at its contents page.
        QTest::keyClick(&f.Window(), Qt::Key_F1, Qt::AltModifier);
        QVERIFY(f.Window().HelpBrowser());
        QCOMPARE(f.Window().HelpBrowser()->Browser()->source().fileName(), QStringLiteral("index.html"));
        f.Start(); // no port: the Port page
        QTest::keyClick(&f.Window(), Qt::Key_F1);
        // F1 opens the help for the shown page: after Start without a port, the Port page, with
        // context 2.
        QCOMPARE(f.Window().HelpContext(), 2);
        QCOMPARE(f.Window().HelpBrowser()->Browser()->source().fileName(), QStringLiteral("port.html"));
    }

private:
    // The temporary home shared by every test function, removed when the test object is destroyed.
    QTemporaryDir home;
};

// QTEST_MAIN supplies main and the application object the widgets need.
QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
