#include "AgentPages.h"
#include "DModule.h"
#include "PseudoTerminal.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The configurator's own settings (port choice and agent address) under the
// program file's name: first run, storing, reading back, and failures.
class TestProgramSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        TTimeSource::SetCurrent(&clock);
        home = std::make_unique<QTemporaryDir>();
        // Each test gets a new temporary folder as the settings home, so it never sees values
        // written by another; replacing the pointer deletes the old folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home->path());
    }
    void cleanup()
    {
        qunsetenv("ZENTREL_COM3");
        TTimeSource::SetCurrent(nullptr);
    }

    void keyPathAndFileName()
    {
        QCOMPARE(ProgramSettings::KeyPath(QStringLiteral("ZentrelPAC")), QStringLiteral("Software\\QV\\ZentrelPAC\\"));
        // The program file name is the test executable's own name.
        QCOMPARE(ProgramSettings::ProgramFileName(), QStringLiteral("tst_programsettings"));
    }

    void firstRun_portNoneDefaultAddressPortPageNothingSent()
    {
        TDModule link;
        link.ProgramName = QStringLiteral("ZentrelPAC");
        TAgentPage shown = apDevice;
        link.Window.ShowPage = [&shown](TAgentPage page) { shown = page; };
        // A non-default address is set first, so the check below proves that reading replaces it
        // with the default instead of leaving it alone.
        link.Settings().EdIpAddress = QStringLiteral("10.0.0.1");
        link.ReadFromIni();
        QCOMPARE(link.Settings().CBPort, 0);
        QCOMPARE(link.Settings().EdIpAddress, QStringLiteral("127.0.0.0"));
        // With no stored port, the window is told to show the port page, and the link stays closed
        // with polling off.
        QCOMPARE(shown, apPort);
        QVERIFY(!link.LinkOpen());
        QVERIFY(!link.PollTimer().Enabled());
        QVERIFY(!QFile::exists(home->filePath(QStringLiteral("QV/ZentrelPAC.conf")))); // reading writes nothing
    }

    void storedValues_readBack_data()
    {
        QTest::addColumn<QString>("portIndex");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("field");
        // Index 21 selects IP Net, and the address is taken as stored.
        QTest::newRow("IP Net") << QStringLiteral("21") << QStringLiteral("127.0.0.2") << 21 << QStringLiteral("127.0.0.2");
        QTest::newRow("not a number selects none") << QStringLiteral("COM3") << QStringLiteral("10.0.0.1") << 0
                                                   << QStringLiteral("10.0.0.1");
        // 22 lies past the highest accepted index, so no port is chosen; an empty stored address
        // stays empty.
        QTest::newRow("out of range selects none") << QStringLiteral("22") << QString() << 0 << QString();
        QTest::newRow("negative selects none") << QStringLiteral("-1") << QStringLiteral("x") << 0 << QStringLiteral("x");
        QTest::newRow("0.0.0.0 becomes 127.0.0.0") << QStringLiteral("0") << QStringLiteral("0.0.0.0") << 0
                                                   << QStringLiteral("127.0.0.0");
    }
    void storedValues_readBack()
    {
        QFETCH(QString, portIndex);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, field);
        {
            QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QV"), QStringLiteral("ZentrelPAC"));
            stored.setValue(QStringLiteral("PCPortIndex"), portIndex);
            stored.setValue(QStringLiteral("IpAddress"), address);
        }
        TAgentSettings settings;
        ProgramSettings::Read(QStringLiteral("ZentrelPAC"), settings);
        QCOMPARE(settings.CBPort, port);
        QCOMPARE(settings.EdIpAddress, field);
    }

    void storingCom3_opensCom3AtTheNextStart()
    {
        TPseudoTerminal line;
        // Routes COM3 to the pseudo terminal's slave side through this variable, so opening COM3
        // needs no real serial port.
        qputenv("ZENTREL_COM3", line.SlavePath().toLocal8Bit());
        {
            TDModule link;
            link.Settings().CBPort = 3;
            link.Settings().EdIpAddress = QStringLiteral("10.0.0.9");
            // ProgramName is left unset here, so the settings go under the program file's name, as
            // the file check below confirms.
            link.WriteToIni();
            QVERIFY(link.LinkOpen()); // stored, then reopened from what was stored
        }
        QCOMPARE(QFile(home->filePath(QStringLiteral("QV/tst_programsettings.conf"))).exists(), true);
        TDModule restarted;
        restarted.ReadFromIni();
        QCOMPARE(restarted.Settings().CBPort, 3);
        QCOMPARE(restarted.Settings().EdIpAddress, QStringLiteral("10.0.0.9"));
        QVERIFY(restarted.LinkOpen());
        QCOMPARE(restarted.APD().ComNumber(), 3);
        // After reopening, the status panel shows the port's name.
        QCOMPARE(restarted.Settings().StatusPanel0, QStringLiteral("COM3"));
    }

    void twoProgramNames_keepSeparateSettings()
    {
        TAgentSettings first;
        first.CBPort = 21;
        first.EdIpAddress = QStringLiteral("10.0.0.1");
        ProgramSettings::Write(QStringLiteral("ZentrelPAC"), first);
        TAgentSettings second;
        second.CBPort = 5;
        second.EdIpAddress = QStringLiteral("10.0.0.2");
        // A second program name gets its own file, so reading each name back must return its own
        // values.
        ProgramSettings::Write(QStringLiteral("ZentrelPAC-site2"), second);

        TAgentSettings read;
        ProgramSettings::Read(QStringLiteral("ZentrelPAC"), read);
        QCOMPARE(read.CBPort, 21);
        QCOMPARE(read.EdIpAddress, QStringLiteral("10.0.0.1"));
        ProgramSettings::Read(QStringLiteral("ZentrelPAC-site2"), read);
        QCOMPARE(read.CBPort, 5);
        QCOMPARE(read.EdIpAddress, QStringLiteral("10.0.0.2"));
    }

    void unwritableSettings_raiseRegSetValueAndKeepTheLink()
    {
        // Root may write read-only files; a file that leads into /proc stops everyone.
        QVERIFY(QDir(home->path()).mkpath(QStringLiteral("QV")));
        // A symbolic link from the settings file into /proc makes the write fail even for root.
        QVERIFY(QFile::link(QStringLiteral("/proc/version"), home->filePath(QStringLiteral("QV/ZentrelPAC.conf"))));
        TDModule link;
        link.ProgramName = QStringLiteral("ZentrelPAC");
        link.Settings().CBPort = 21;
        link.Settings().EdIpAddress = QStringLiteral("127.0.0.2");
        try {
            link.WriteToIni();
            QFAIL("writing into /proc succeeded");
        } catch (const ERegistryException& e) {
            // The failure is reported on PCPortIndex with the value it was given, in the registry
            // path form.
            QCOMPARE(e.Message(), QStringLiteral("RegSetValue failed: Software\\QV\\ZentrelPAC\\PCPortIndex set to 21"));
        }
        // Because of the exception, the reopening that follows a store never ran, and the link
        // stays closed.
        QVERIFY(!link.LinkOpen()); // not reopened
    }

    void registry_failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("not below Software") << QStringLiteral("QV\\ZentrelPAC\\") << QStringLiteral("RegOpenKey failed!");
        QTest::newRow("no program name") << QStringLiteral("Software\\QV\\") << QStringLiteral("RegOpenKey failed!");
        // blocked is the plain file made by this test, so the folder for that organisation cannot
        // be created.
        QTest::newRow("folder cannot be made") << QStringLiteral("Software\\blocked\\ZentrelPAC\\")
                                               << QStringLiteral("RegOpenKey failed!");
        // A path that opens but lacks the value fails at the query, and the message names both
        // path and value.
        QTest::newRow("missing value") << QStringLiteral("Software\\QV\\ZentrelPAC\\")
                                       << QStringLiteral("RegQueryValue failed: Software\\QV\\ZentrelPAC\\IpAddress");
    }
    void registry_failures()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QFile blocker(home->filePath(QStringLiteral("blocked"))); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        TRegistry1632 registry;
        try {
            registry.ReadString(path, QStringLiteral("IpAddress"));
            QFAIL("reading succeeded");
        } catch (const ERegistryException& e) {
            QCOMPARE(e.Message(), message);
        }
    }

    void settingsThatCannotBeOpened_stopReadFromIni()
    {
        // A plain file where the organisation folder belongs makes the settings impossible to
        // open, so ReadFromIni throws and no link is opened.
        QFile blocker(home->filePath(QStringLiteral("QV")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        TDModule link;
        QVERIFY_THROWS_EXCEPTION(ERegistryException, link.ReadFromIni());
        QVERIFY(!link.LinkOpen());
    }

    void registry_subkeysAreGroups()
    {
        TRegistry1632 registry;
        // Paths with and without a trailing backslash name the same group, and a deeper path
        // becomes a slash-separated QSettings key.
        registry.WriteString(QStringLiteral("Software\\QV\\ZentrelPAC\\Ports\\"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(registry.ReadString(QStringLiteral("Software\\QV\\ZentrelPAC\\Ports"), QStringLiteral("COM3")),
                 QStringLiteral("/dev/ttyUSB0"));
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QV"), QStringLiteral("ZentrelPAC"));
        QCOMPARE(stored.value(QStringLiteral("Ports/COM3")).toString(), QStringLiteral("/dev/ttyUSB0"));
    }

private:
    TVirtualClock clock;
    std::unique_ptr<QTemporaryDir> home;
};

QTEST_GUILESS_MAIN(TestProgramSettings)
#include "tst_programsettings.moc"
