/*
 * Drives the configurator's main window through a test fixture against a simulated agent, then
 * reads the agent's state after the operator's steps. The fixture's clock is advanced by hand, so
 * poll and answer intervals pass without real waiting, and its Read, Drain, Settle and Exchange
 * helpers run the queued requests. Questions and file dialogs take their answers from fields the
 * test fills beforehand (Choices, FileToSave, FileToOpen), and what was asked is recorded
 * (Questions, OfferedFiles, FileDialogTitles, FileDialogFilters). initTestCase points the
 * fixture's homes at one temporary directory for all tests.
 */
#include "CommandQueue.h"
#include "ConfigFile.h"
#include "DModule.h"
#include "HexBin.h"
#include "ProgramSettings.h"
#include "Profile.h"
#include "PseudoTerminal.h"
#include "SimLines.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "WindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

QString Ip(const QByteArray& bytes)
{
    // Each byte is cast to quint8 so that values above 127 print as 128 to 255; as plain char a
    // byte of 200 would print as -56. The array must hold at least four bytes.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(static_cast<quint8>(bytes[0]))
        .arg(static_cast<quint8>(bytes[1]))
        .arg(static_cast<quint8>(bytes[2]))
        .arg(static_cast<quint8>(bytes[3]));
}

QString Text(const QByteArray& bytes)
{
    // Latin-1 maps each byte to one character, so the agent's raw strings compare byte for byte
    // with the text in the fields.
    return QString::fromLatin1(bytes);
}

// What a configuration file holds, "Section/Key" to value.
QMap<QString, QString> FileValues(const QString& fileName)
{
    TAgentSettings read;
    TProfile ini;
    ini.IniFileName = fileName;
    // These are the five sections that the store and read tests use.
    const QList<TCfgSection> sections{csMyIp, csSnmp, csCommunities, csTraps, csZiz};
    for (const TCfgSection section : sections)
        ConfigFile::ReadSection(ini, section, read);
    QMap<QString, QString> values;
    // Values flattens the settings into key-value pairs; if a key came twice, the map would keep
    // its last value.
    for (const auto& [key, value] : ConfigFile::Values(read, sections))
        values.insert(key, value);
    return values;
}

} // namespace

// The configurator as an operator drives it against the simulated agent over
// UDP on loopback: start-up, every page read and stored, the port choice and
// configuration files.
class TestOperator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // This is done once, so every fixture of every test stores its settings and files under the
    // same temporary directory.
    void initTestCase() { TWindowFixture::UseTemporaryHomes(home); }

    void startUp_opensStoredLink_andShowsTheAgentsIdentity()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        const TSimAgentState& a = f.Agent->State;
        QCOMPARE(f.Window().ShownPage(), apDevice);
        QCOMPARE(f.Find<QLabel>("LbDvClassName")->text(), QStringLiteral("Zentrel MPA"));
        QCOMPARE(f.Find<QLabel>("LBDvHardware")->text(), Text(a.Hardware));
        QCOMPARE(f.Find<QLabel>("LBDvSwVersion")->text(), QStringLiteral("Version: ") + Text(a.SoftwareVersion));
        QCOMPARE(f.Find<QLabel>("LBDvVersDate")->text(), QStringLiteral("(%1)").arg(Text(a.SoftwareDate)));
        QCOMPARE(f.Find<QLabel>("LBDvSerialCode")->text(), Text(a.SerialCode));
        QCOMPARE(f.Find<QLabel>("LBDvType")->text(), QStringLiteral("[00 02]"));
        // The first status panel names the open link, here the simulated agent's loopback address.
        QCOMPARE(f.Find<QLabel>("StatusPanel0")->text(), QStringLiteral("127.0.0.2"));
        QCOMPARE(f.Find<QLabel>("StatusPanel1")->text(), QStringLiteral("Found device of type \"Zentrel MPA\""));
        const QAction* link = f.Find<QAction>("Link1");
        QCOMPARE(link->text(), Text(a.SoftwareLink));
        // The stored link that was opened at start-up is the one checked in the menu, and software
        // download becomes possible.
        QVERIFY(link->isChecked());
        QVERIFY(f.Find<QAction>("SWDownload1")->isEnabled());
        QVERIFY(f.Errors.isEmpty());
    }

    void everyPageRefresh_fillsItsFields()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        for (const char* page : {"CfgIp", "CfgSnmp", "CfgCommunities", "CfgTraps", "CfgClock", "CfgZiz"})
            QVERIFY2(f.Read(page), page);
        const TSimAgentState& a = f.Agent->State;
        QCOMPARE(f.Edit("EdMyIpAddress")->text(), Ip(a.IpAddress));
        QCOMPARE(f.Edit("EdMySubnetMask")->text(), Ip(a.SubnetMask));
        QCOMPARE(f.Edit("EdMyDefaultGateway")->text(), Ip(a.Gateway));
        QCOMPARE(f.Edit("EdTos")->text(), QString::number(a.Tos));
        QCOMPARE(f.Edit("EdTtl")->text(), QString::number(a.Ttl));
        QCOMPARE(f.Edit("EdSysContact")->text(), Text(a.SysContact));
        QCOMPARE(f.Edit("EdSysName")->text(), Text(a.SysName));
        QCOMPARE(f.Edit("EdSysLocation")->text(), Text(a.SysLocation));
        QCOMPARE(f.Edit("EdReadCommunity")->text(), Text(a.ReadCommunity));
        QCOMPARE(f.Edit("EdWriteCommunity")->text(), Text(a.WriteCommunity));
        QCOMPARE(f.Edit("EdTrapCommunity")->text(), Text(a.TrapCommunity));
        QCOMPARE(f.Find<QCheckBox>("CBAllowWrite")->isChecked(), a.AllowWrite);
        // The trap list is compared with fixed addresses, the two the simulated agent starts with.
        QCOMPARE(f.Items("LBTrapAddresses"),
                 QStringList({QStringLiteral("192.168.1.10"), QStringLiteral("10.0.0.1")}));
        QCOMPARE(f.Find<QCheckBox>("CBSendTraps")->isChecked(), a.SendTraps);
        QCOMPARE(f.Find<QCheckBox>("CBAuthSendTraps")->isChecked(), a.AuthTraps);
        QCOMPARE(f.Edit("EdAuthIpAddress")->text(), Ip(a.AuthAddress));
        // The date is compared in full but the time only to the minute, since seconds may pass
        // between the read and this check.
        QCOMPARE(f.Edit("EdDate")->text(), f.Agent->Clock().toString(QStringLiteral("yyyy-MM-dd")));
        QCOMPARE(f.Edit("EdTime")->text().left(5), f.Agent->Clock().toString(QStringLiteral("HH:mm")));

        // The ZIZ page of a rack: rows #3 to #30, slots counting down from 8.
        const QTableWidget* ziz = f.Find<QTableWidget>("LVZiz");
        QCOMPARE(ziz->rowCount(), 28);
        // row gathers the first four cell texts; column 4, the description, is checked against the
        // agent separately below.
        const auto row = [ziz](int r) {
            QStringList cells;
            for (int column = 0; column < 4; ++column)
                cells << ziz->item(r, column)->text();
            return cells;
        };
        // The state column of row 0 is the device type name of the first ZIZ state's bytes in hex.
        const QString state = DeviceTypeName(THexBin::BinToHex(a.ZizStates[0]));
        QCOMPARE(row(0), QStringList({QStringLiteral("#3"), QStringLiteral("8"), QStringLiteral("81"), state}));
        // Only the first three cells of the last row are checked, since its state column depends
        // on the agent's later state bytes.
        QCOMPARE(row(27).mid(0, 3), QStringList({QStringLiteral("#30"), QStringLiteral("2"), QStringLiteral("24")}));
        for (int r = 0; r < ziz->rowCount(); ++r)
            QCOMPARE(ziz->item(r, 4)->text(), Text(a.ZizDescriptions[r]));
    }

    void storeButtons_changeTheAgent()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());

        // Each page is left right after its store: what was stored still reaches the agent.
        QVERIFY(f.Read("CfgIp"));
        // Type fills several edits in one call, one object name and text per pair.
        f.Type({{"EdMyIpAddress", "10.1.1.5"}, {"EdMySubnetMask", "255.255.0.0"}, {"EdMyDefaultGateway", "10.1.0.1"},
                {"EdTos", "16"}, {"EdTtl", "32"}});
        f.Click("SBTakeIP");
        QVERIFY(f.Read("CfgSnmp"));
        f.Type({{"EdSysContact", "Night shift"}, {"EdSysName", "roof-7"}, {"EdSysLocation", "Hall 2"}});
        f.Click("SBSnmpOk");
        QVERIFY(f.Read("CfgCommunities"));
        f.Type({{"EdReadCommunity", "ro"}, {"EdWriteCommunity", "rw"}, {"EdTrapCommunity", "traps"}});
        // A click toggles the check box, so AllowWrite ends as the opposite of the value read; the
        // check below expects false.
        f.Click("CBAllowWrite");
        f.Click("SBCommunityOk");
        QVERIFY(f.Read("CfgTraps"));
        f.Type({{"EdTrapAddress", "10.0.0.7"}, {"EdAuthIpAddress", "10.0.0.99"}});
        f.Click("SBStoreTrap");
        // Both trap check boxes are toggled: sending traps ends off and authentication traps end
        // on, as the checks below expect.
        f.Click("CBSendTraps");
        f.Click("CBAuthSendTraps");
        f.Click("SBTrapsOk");
        QVERIFY(f.Read("CfgClock"));
        f.Type({{"EdDate", "2031-07-04"}, {"EdTime", "08:15:30"}});
        f.Click("SBSetClock");
        // setAt notes the fixture's clock just after the set, so the check below can allow for
        // time that passes before the agent is read.
        const QDateTime setAt = f.Clock.Now();
        QVERIFY(f.Read("CfgZiz"));
        f.Find<QTableWidget>("LVZiz")->selectRow(1);
        f.Type("EdIfDescription", QStringLiteral("Lower link"));
        f.Click("SBZizOk");
        // Drain runs every queued store request through before the agent's state is compared.
        QVERIFY(f.Drain());

        const TSimAgentState& a = f.Agent->State;
        QCOMPARE(Ip(a.IpAddress), QStringLiteral("10.1.1.5"));
        QCOMPARE(Ip(a.SubnetMask), QStringLiteral("255.255.0.0"));
        QCOMPARE(Ip(a.Gateway), QStringLiteral("10.1.0.1"));
        QCOMPARE(a.Tos, 16);
        QCOMPARE(a.Ttl, 32);
        QCOMPARE(a.SysContact, QByteArray("Night shift"));
        QCOMPARE(a.SysName, QByteArray("roof-7"));
        QCOMPARE(a.SysLocation, QByteArray("Hall 2"));
        QCOMPARE(a.ReadCommunity, QByteArray("ro"));
        QCOMPARE(a.WriteCommunity, QByteArray("rw"));
        QCOMPARE(a.TrapCommunity, QByteArray("traps"));
        QVERIFY(!a.AllowWrite);
        QCOMPARE(Ip(a.TrapAddresses[0]), QStringLiteral("192.168.1.10"));
        QCOMPARE(Ip(a.TrapAddresses[1]), QStringLiteral("10.0.0.1"));
        QCOMPARE(Ip(a.TrapAddresses[2]), QStringLiteral("10.0.0.7"));
        // The new trap address went into the third slot; the fourth stays all zero.
        QCOMPARE(Ip(a.TrapAddresses[3]), QStringLiteral("0.0.0.0"));
        QVERIFY(!a.SendTraps);
        QVERIFY(a.AuthTraps);
        QCOMPARE(Ip(a.AuthAddress), QStringLiteral("10.0.0.99"));
        const QDateTime wanted(QDate(2031, 7, 4), QTime(8, 15, 30));
        // The sum is wanted minus the agent's clock plus the time since the set, so it is zero
        // when the agent's clock ran on from the set value. Example: 3 s later the agent shows
        // 08:15:33, giving -3 + 3 = 0; one second of slack is allowed.
        QVERIFY(qAbs(f.Agent->Clock().secsTo(wanted) + setAt.secsTo(f.Clock.Now())) <= 1);
        QCOMPARE(a.ZizDescriptions[1], QByteArray("Lower link"));
        QVERIFY(f.Errors.isEmpty());

        // Reset on the Device page must reach the agent as exactly one reboot.
        f.Trigger("CfgDevice");
        f.Click("SBReset");
        QVERIFY(f.Drain());
        QCOMPARE(f.Agent->Reboots(), 1);
    }

    void refreshWhileRequestsWait_startsThePageAgain()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        f.Trigger("CfgZiz");
        // Two exchanges leave the ZIZ page partly read, with a later request now at the head of
        // the queue.
        QVERIFY(f.Exchange());
        QVERIFY(f.Exchange());
        QCOMPARE(f.Link().SendQueue().Lines().constFirst(), QStringLiteral("D7 12 02"));
        f.Click("SBZizReRead");
        const QStringList queued = f.Link().SendQueue().Lines();
        // After the re-read the queue holds the page's full list again, 2 + 26 + 1 = 29 lines. Its
        // head is no longer the partly done request, so the old queue was replaced, not added to.
        QCOMPARE(queued.size(), 2 + 26 + 1);
        QCOMPARE(queued.constFirst(), QStringLiteral("D7 10"));
        QCOMPARE(queued.constLast(), QStringLiteral("D8"));
        // The send queue list widget shows the link's queue line for line.
        QCOMPARE(f.Find<QListWidget>("LBSendQueue")->count(), queued.size());
        // After the restart the poll timer runs at the answer interval.
        QCOMPARE(f.Link().PollTimer().Interval(), TDModule::AnswerInterval);
    }

    void firstRun_showsPortPage_thenStoringIpNetReopensTheLink()
    {
        TWindowFixture f;
        f.StartAgent(0x0004);
        f.CreateWindow();
        // With no port stored yet, start-up shows the Port page.
        f.Start();
        QCOMPARE(f.Window().ShownPage(), apPort);
        // Five seconds pass with no link open, and nothing may reach the agent in that time.
        f.Clock.Advance(5000);
        QCoreApplication::processEvents();
        QCOMPARE(f.Agent->Requests(), 0);

        auto* port = f.Find<QComboBox>("CBPort");
        port->setFocus();
        // End picks the last port entry, which the stored settings below show to be the IP network
        // port.
        QTest::keyClick(port, Qt::Key_End);
        f.Type("EdIpAddress", QStringLiteral("127.0.0.2"));
        f.Click("SBPortOK");
        // The OK button is disabled once the link opens.
        QVERIFY(!f.Find<QToolButton>("SBPortOK")->isEnabled());
        QVERIFY(f.Link().LinkOpen());
        QCOMPARE(f.Find<QLabel>("StatusPanel0")->text(), QStringLiteral("127.0.0.2"));
        QVERIFY(f.Drain());
        QCOMPARE(f.Window().ShownPage(), apDevice);
        QCOMPARE(f.Find<QLabel>("LbDvClassName")->text(), QStringLiteral("Zentrel AIC"));
        // This agent has two ZIZ rows, where the default agent has 28.
        QCOMPARE(f.Find<QTableWidget>("LVZiz")->rowCount(), 2);

        TAgentSettings stored;
        // The settings read back from the program's own file show that the port choice and address
        // were stored.
        ProgramSettings::Read(ProgramSettings::ProgramFileName(), stored);
        QCOMPARE(stored.CBPort, TDModule::IpNetPort);
        QCOMPARE(stored.EdIpAddress, QStringLiteral("127.0.0.2"));
    }

    void storedComPort_opensAtStartUp()
    {
        TPseudoTerminal line;
        TSimAgent agent;
        TSimSerialLine agentLine(agent);
        // Bytes are passed both ways between the pseudo-terminal and the simulated serial line, so
        // a program that opens the slave path talks to the agent.
        connect(&line, &TPseudoTerminal::bytesReceived, this, [&] { agentLine.Feed(line.TakeReceived()); });
        agentLine.Write = [&line](const QByteArray& bytes) { line.Write(bytes); };
        // The variable is set only for start-up and unset after Start, so only the opening of the
        // stored port uses it.
        qputenv("ZENTREL_COM7", line.SlavePath().toLocal8Bit());
        TWindowFixture f;
        f.StorePort(7);
        f.CreateWindow();
        f.Start();
        qunsetenv("ZENTREL_COM7");
        QCOMPARE(f.Find<QLabel>("StatusPanel0")->text(), QStringLiteral("COM7"));
        // Port 7 is index 7 in the port list.
        QCOMPARE(f.Find<QComboBox>("CBPort")->currentIndex(), 7);
        QVERIFY(f.Link().APD().Active());
        QCOMPARE(f.Window().ShownPage(), apDevice);
        // Poll ticks, each frame after its transmit delay, until the agent is known.
        for (int tick = 0; tick < 20 && f.Find<QLabel>("LBDvSerialCode")->text().isEmpty(); ++tick) {
            // Advancing by the poll interval and then the transmit delay lets one frame go out;
            // serial bytes need real time, so the wait runs until the poll interval is no longer
            // the silence interval.
            f.Clock.Advance(f.Link().PollTimer().Interval());
            f.Clock.Advance(f.Link().APD().TxDelay());
            QVERIFY(QTest::qWaitFor(
                [&f] { return f.Link().PollTimer().Interval() != TDModule::SilenceInterval; }, 2000));
        }
        QCOMPARE(f.Find<QLabel>("LbDvClassName")->text(), QStringLiteral("Zentrel MPA"));
        QCOMPARE(f.Find<QLabel>("LBDvSerialCode")->text(), Text(agent.State.SerialCode));
        QVERIFY(f.Errors.isEmpty());
    }

    void comPortThatCannotOpen_isReportedOnThePortPage()
    {
        // The variable points port 5 at a path that does not exist, so opening it fails.
        qputenv("ZENTREL_COM5", home.filePath(QStringLiteral("no-such-device")).toLocal8Bit());
        TWindowFixture f;
        f.StorePort(5);
        f.CreateWindow();
        f.Start();
        qunsetenv("ZENTREL_COM5");
        QCOMPARE(f.Errors, QStringList{QStringLiteral("Cannot open desired COM port,\n please choose another one.")});
        QCOMPARE(f.Window().ShownPage(), apPort);
        QCOMPARE(f.Find<QLabel>("StatusPanel0")->text(), QStringLiteral("Disconnected"));
        // With no link open, other pages cannot be reached and the Port page stays shown.
        f.Trigger("CfgIp");
        QCOMPARE(f.Window().ShownPage(), apPort);
    }

    void silentAgent_isReportedAndTheDevicePageShown()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        // RebootMs keeps the agent silent for a minute after the reset, far longer than the test's
        // five seconds of clock time.
        f.Agent->RebootMs = 60000;
        f.Click("SBReset");
        QVERIFY(f.Drain());
        f.Trigger("CfgSnmp");
        f.Clock.Advance(5000); // four unanswered polls
        QCOMPARE(f.Find<QLabel>("StatusPanel1")->text(), QStringLiteral("Timeout contacting the device."));
        QCOMPARE(f.Window().ShownPage(), apDevice);
        // After the time-out the link entry reads "(invalid)" and is no longer checked.
        QCOMPARE(f.Find<QAction>("Link1")->text(), QStringLiteral("(invalid)"));
        QVERIFY(!f.Find<QAction>("Link1")->isChecked());
    }

    void storeThenReadConfiguration_roundTripsEveryField()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        for (const char* page : {"CfgIp", "CfgSnmp", "CfgCommunities", "CfgTraps", "CfgZiz"})
            QVERIFY2(f.Read(page), page);
        // read is a copy of the settings after every page was answered, the reference for the
        // round trip below.
        const TAgentSettings read = f.Link().Settings();
        f.FileToSave = home.filePath(QStringLiteral("agent.cfg"));
        f.Click("SBStore");
        // No file was used yet, so the save dialog offers Default.cfg.
        QCOMPARE(f.OfferedFiles, QStringList{QStringLiteral("Default.cfg")});
        QCOMPARE(f.Questions, QStringList()); // every field holds the agent's answer
        QVERIFY(QFile::exists(f.FileToSave));
        // The buttons that take a page's values from a file stay disabled until a configuration
        // file has been read.
        QVERIFY(!f.Find<QToolButton>("SBFromCfgIp")->isEnabled());

        f.Trigger("CfgIp"); // emptied, and left so: no answers are taken
        // Each kind of field is changed (text cleared or replaced, flags flipped, the trap list
        // emptied, one ZIZ description cleared), so reading the file must restore every kind.
        TAgentSettings& s = f.Link().Settings();
        s.EdMySubnetMask.clear();
        s.EdSysName = QStringLiteral("changed");
        s.EdTrapCommunity.clear();
        s.CBAllowWrite = !read.CBAllowWrite;
        s.LBTrapAddresses.clear();
        s.CBSendTraps = !read.CBSendTraps;
        s.EdAuthIpAddress.clear();
        s.LVZiz[1].Description.clear();
        s.Changed();
        f.FileToOpen = f.FileToSave;
        f.Trigger("ReadConfiguration1");
        QCOMPARE(f.FileDialogTitles,
                 QStringList({QStringLiteral("Save configuration to ..."), QStringLiteral("Open configuration file")}));
        QCOMPARE(f.FileDialogFilters, QStringList({QStringLiteral("Config (*.cfg);;All files (*)"),
                                                   QStringLiteral("Config (*.cfg);;Download files (*.td?);;All files (*)")}));
        // Member pointers pair each edit's object name with its settings field, so one loop checks
        // all twelve text fields against read.
        const std::pair<const char*, QString TAgentSettings::*> edits[] = {
            {"EdMyIpAddress", &TAgentSettings::EdMyIpAddress},
            {"EdMySubnetMask", &TAgentSettings::EdMySubnetMask},
            {"EdMyDefaultGateway", &TAgentSettings::EdMyDefaultGateway},
            {"EdTos", &TAgentSettings::EdTos},
            {"EdTtl", &TAgentSettings::EdTtl},
            {"EdSysContact", &TAgentSettings::EdSysContact},
            {"EdSysName", &TAgentSettings::EdSysName},
            {"EdSysLocation", &TAgentSettings::EdSysLocation},
            {"EdReadCommunity", &TAgentSettings::EdReadCommunity},
            {"EdWriteCommunity", &TAgentSettings::EdWriteCommunity},
            {"EdTrapCommunity", &TAgentSettings::EdTrapCommunity},
            {"EdAuthIpAddress", &TAgentSettings::EdAuthIpAddress},
        };
        for (const auto& [edit, field] : edits)
            QCOMPARE(f.Edit(edit)->text(), read.*field);
        QCOMPARE(f.Find<QCheckBox>("CBAllowWrite")->isChecked(), read.CBAllowWrite);
        QCOMPARE(f.Items("LBTrapAddresses"), read.LBTrapAddresses);
        QCOMPARE(f.Find<QCheckBox>("CBSendTraps")->isChecked(), read.CBSendTraps);
        QCOMPARE(f.Find<QCheckBox>("CBAuthSendTraps")->isChecked(), read.CBAuthSendTraps);
        QCOMPARE(f.Find<QTableWidget>("LVZiz")->item(0, 4)->text(), read.LVZiz[0].Description);
        QCOMPARE(f.Find<QTableWidget>("LVZiz")->item(1, 4)->text(), read.LVZiz[1].Description);
        QVERIFY(f.Find<QToolButton>("SBFromCfgIp")->isEnabled());
        QVERIFY(f.Find<QToolButton>("SBZizFromIni")->isEnabled());
        // Storing again offers the file read last.
        f.FileToSave.clear();
        f.Trigger("StoreConfiguration1");
        QCOMPARE(f.OfferedFiles.last(), f.FileToOpen);

        // Each page's button reads its own section again.
        f.Type("EdSysContact", QStringLiteral("someone else"));
        f.Type("EdMyIpAddress", QStringLiteral("10.9.9.9"));
        // This button rereads only the SNMP section: the contact comes back from the file, while
        // the IP edit keeps what was typed.
        f.Click("SBFromCfgSnmp");
        QCOMPARE(f.Edit("EdSysContact")->text(), read.EdSysContact);
        QCOMPARE(f.Edit("EdMyIpAddress")->text(), QStringLiteral("10.9.9.9"));
        QVERIFY(f.Errors.isEmpty());
        // Nothing was sent to the agent by reading the file.
        QCOMPARE(f.Agent->State.SysName, read.EdSysName.toLatin1());
    }

    void storeConfiguration_pagesNeverShown_areReadFirst()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        f.FileToSave = home.filePath(QStringLiteral("unread.cfg"));
        // One choice is queued, so the single question is answered "Read now".
        f.Choices = {QStringLiteral("Read now")};
        f.Trigger("StoreConfiguration1");
        QCOMPARE(f.Questions.size(), 1);
        // The question lists every key of every section, since no page was read before the store.
        QVERIFY2(f.Questions.first().contains(
                     QLatin1String(":\nMyIP: MyIpAddress, MySubnetMask, MyDefaultGateway, TypeOfService, TimeToLive\n"
                                   "SNMP: Contact, Name, Location\nCommunities: Read, Write, Trap, AllowWrite\n"
                                   "Traps: TrapAddr1, TrapAddr2, TrapAddr3, TrapAddr4, TrapAddr5, TrapAddr6, "
                                   "TrapAddr7, TrapAddr8, TrapAddr9, TrapAddr10, SendTraps, SendAuthTraps, "
                                   "AuthenticatedIPAddress\nZIZ: If1Text, If2Text\n\n")),
                 qPrintable(f.Questions.first()));
        QVERIFY(!QFile::exists(f.FileToSave)); // not before the answers came
        // Settle runs the reads; one more answer interval lets the store finish, and no second
        // question may be asked.
        QVERIFY(f.Settle());
        f.Clock.Advance(TDModule::AnswerInterval);
        QCOMPARE(f.Questions.size(), 1);
        const TSimAgentState& a = f.Agent->State;
        const QMap<QString, QString> stored = FileValues(f.FileToSave);
        QCOMPARE(stored[QStringLiteral("MyIP/MyIpAddress")], Ip(a.IpAddress));
        QCOMPARE(stored[QStringLiteral("MyIP/TimeToLive")], QString::number(a.Ttl));
        QCOMPARE(stored[QStringLiteral("SNMP/Name")], Text(a.SysName));
        QCOMPARE(stored[QStringLiteral("Communities/Write")], Text(a.WriteCommunity));
        QCOMPARE(stored[QStringLiteral("Traps/TrapAddr2")], Ip(a.TrapAddresses[3]));
        QCOMPARE(stored[QStringLiteral("Traps/AuthenticatedIPAddress")], Ip(a.AuthAddress));
        QCOMPARE(stored[QStringLiteral("ZIZ/If2Text")], Text(a.ZizDescriptions[1]));
        // The link remembers the file it stored last.
        QCOMPARE(f.Link().CfgFileName(), f.FileToSave);
    }

    // The agent loses the last read of one page for every time it is asked;
    // Store configuration names what is missing and does what the operator
    // chose.
    void storeConfiguration_lostAnswer_namedFirst_data()
    {
        QTest::addColumn<QByteArray>("page"); // its menu entry
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("lost"); // -1: every answer
        QTest::addColumn<QString>("named");
        QTest::addColumn<QStringList>("choices");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // the key's value in the file; null: no file
        const QString readNow = QStringLiteral("Read now");
        // Four times lost: the first reading gives the read up, reading it now is answered.
        QTest::newRow("ip, read now") << QByteArray("CfgIp") << Hex("d70f") << 4
                                      << QStringLiteral("MyIP: TypeOfService, TimeToLive") << QStringList{readNow} << 1
                                      << QStringLiteral("MyIP/TimeToLive") << QStringLiteral("64");
        QTest::newRow("snmp, read now") << QByteArray("CfgSnmp") << Hex("d706") << 4 << QStringLiteral("SNMP: Location")
                                        << QStringList{readNow} << 1 << QStringLiteral("SNMP/Location")
                                        << QStringLiteral("Rack 1");
        QTest::newRow("communities, store anyway")
            << QByteArray("CfgCommunities") << Hex("d70a") << 4 << QStringLiteral("Communities: AllowWrite")
            << QStringList{QStringLiteral("Store anyway")} << 1 << QStringLiteral("Communities/AllowWrite")
            << QStringLiteral("0");
        QTest::newRow("traps, cancel") << QByteArray("CfgTraps") << Hex("d70e") << 4
                                       << QStringLiteral("Traps: AuthenticatedIPAddress")
                                       << QStringList{QStringLiteral("Cancel")} << 1 << QString() << QString();
        // The time-out's new announcement rebuilds the ZIZ list: both rows are emptied.
        QTest::newRow("ziz, still lost when read now, then cancel")
            << QByteArray("CfgZiz") << Hex("d711") << -1 << QStringLiteral("ZIZ: If1Text, If2Text")
            << QStringList{readNow, QStringLiteral("Cancel")} << 2 << QString() << QString();
    }
    // Each row sets one read to lose answers, triggers that page, then stores the configuration
    // with the row's choices and checks the questions and the file.
    void storeConfiguration_lostAnswer_namedFirst()
    {
        QFETCH(QByteArray, page);
        QFETCH(QByteArray, request);
        QFETCH(int, lost);
        QFETCH(QString, named);
        QFETCH(QStringList, choices);
        QFETCH(int, questions);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        for (const char* entry : {"CfgIp", "CfgSnmp", "CfgCommunities", "CfgTraps", "CfgZiz"})
            QVERIFY2(f.Read(entry), entry);
        // The losses start only here, after every page was read once, so only the page triggered
        // next loses its answer.
        f.Agent->LostAnswers.insert(request, lost);
        f.Trigger(page.constData());
        QVERIFY(f.Settle());
        if (page != "CfgZiz")
            QVERIFY(f.Read("CfgZiz")); // after the time-out the device's new announcement emptied the rows
        f.FileToSave = home.filePath(QStringLiteral("lost.cfg"));
        // A file left by an earlier row would wrongly fail the check that Cancel writes no file.
        QFile::remove(f.FileToSave);
        f.Choices = choices;
        f.Trigger("StoreConfiguration1");
        QVERIFY(f.Settle());
        f.Clock.Advance(TDModule::AnswerInterval);
        QCOMPARE(f.Questions.size(), questions);
        // The colon and newline before named and the blank line after it require named to be the
        // whole list of missing keys, not part of it.
        for (const QString& question : f.Questions)
            QVERIFY2(question.contains(QStringLiteral(":\n%1\n\n").arg(named)), qPrintable(question));
        if (stored.isNull())
            QVERIFY(!QFile::exists(f.FileToSave));
        else
            QCOMPARE(FileValues(f.FileToSave).value(key), stored);
        // The lost answers lead only to questions, never to error reports.
        QVERIFY(f.Errors.isEmpty());
    }

    // Answers lost at random, many seeded runs: a setting counts as answered
    // only while it holds the agent's value, a read lost twice at most is
    // answered in the end, and Store configuration with "Read now" stores
    // exactly what the agent holds.
    void lostAnswers_seeded_storeNeverTakesAValueTheAgentDoesNotHold()
    {
        TWindowFixture f;
        QVERIFY(f.StartWithAgent());
        const QList<TCfgSection> sections{csMyIp, csSnmp, csCommunities, csTraps, csZiz};
        const char* const pages[] = {"CfgIp", "CfgSnmp", "CfgCommunities", "CfgTraps", "CfgZiz"};
        for (const char* page : pages)
            QVERIFY2(f.Read(page), page);
        // agentHolds is the reference: the settings after every page was answered in full.
        const auto agentHolds = ConfigFile::Values(f.Link().Settings(), sections);
        // reads gathers each distinct read request behind the keys, in the order first seen.
        QStringList reads;
        for (const auto& [key, value] : agentHolds)
            if (!reads.contains(ConfigFile::ReadRequest(key)))
                reads << ConfigFile::ReadRequest(key);
        f.FileToSave = home.filePath(QStringLiteral("seeded.cfg"));
        for (quint32 seed = 1; seed <= 50; ++seed) {
            // A seeded generator makes each of the 50 runs repeatable.
            QRandomGenerator random(seed);
            f.Agent->LostAnswers.clear();
            int mostLost = 0;
            for (const QString& read : reads) {
                // About one read in four is picked to lose answers, each from 1 to 5 times.
                if (random.bounded(4) != 0)
                    continue;
                const int lost = random.bounded(1, 6);
                f.Agent->LostAnswers.insert(THexBin::HexToBin(read), lost);
                mostLost = qMax(mostLost, lost);
            }
            for (const char* page : pages) {
                f.Trigger(page);
                QVERIFY(f.Settle());
            }
            const auto shown = ConfigFile::Values(f.Link().Settings(), sections);
            const QStringList unanswered = ConfigFile::Unanswered(f.Link().Settings(), sections);
            // Values keeps its order, so index i is the same key in both lists; only keys counted
            // as answered must match the agent.
            for (qsizetype i = 0; i < shown.size(); ++i)
                if (!unanswered.contains(shown[i].first))
                    QCOMPARE(shown[i], agentHolds[i]);
            // Three answers lost in a row are three silent seconds: the time-out
            // report shows the Device page, and the page's later reads are dropped.
            if (mostLost < TReadRetry::Repeats)
                QCOMPARE(unanswered, QStringList());

            QFile::remove(f.FileToSave);
            // Ten "Read now" answers and at most ten rounds bound the loop if reads keep being
            // lost.
            f.Choices = QStringList(10, QStringLiteral("Read now"));
            f.Trigger("StoreConfiguration1");
            for (int round = 0; round < 10 && !QFile::exists(f.FileToSave); ++round) {
                QVERIFY(f.Settle());
                f.Clock.Advance(TDModule::AnswerInterval);
            }
            // Whatever was lost, the stored file must end holding exactly the agent's values.
            const QMap<QString, QString> stored = FileValues(f.FileToSave);
            for (const auto& [key, value] : agentHolds)
                QCOMPARE(stored.value(key), value);
        }
    }

private:
    // Hex turns hex digits into the request bytes that LostAnswers is keyed by.
    static QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

    // home outlives every fixture and holds the stored settings and the .cfg files that the tests
    // write.
    QTemporaryDir home;
};

QTEST_MAIN(TestOperator)
#include "tst_operator.moc"
