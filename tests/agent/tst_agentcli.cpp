#include "AgentTestFiles.h"
#include "ConfigFile.h"
#include "DownloadFileWriter.h"
#include "PseudoTerminal.h"
#include "Profile.h"
#include "SimAgent.h"
#include "SimLines.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// zentrel-agent against the simulated agent, over UDP on loopback and over a
// pseudo-terminal: what it prints, what reaches the agent and its exit status.
class TestAgentCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        QVERIFY(dir.isValid());
        sim = std::make_unique<TSimAgent>();
        sim->RebootMs = 50;
        simSerial = std::make_unique<TSimSerialLine>(*sim);
        // The old lines are dropped so that Agent() builds new ones around this test's simulator.
        simUdp.reset();
        line.reset();
        // Starts again from the system environment, so variables inserted by one test do not reach
        // the next.
        environment = QProcessEnvironment::systemEnvironment();
    }

    // Transports makes the test run once over UDP and once over the serial line.
    void info_printsTheDevicePage_data() { Transports(); }
    void info_printsTheDevicePage()
    {
        QFETCH(bool, serial);
        QCOMPARE(Run({Agent(serial), QStringLiteral("info")}), 0);
        QVERIFY2(out.contains(QLatin1String("Device/Class: Zentrel MPA\n")), qPrintable(out));
        QVERIFY(out.contains(QLatin1String("Device/SoftwareVersion: 3.12\n")));
        QVERIFY(out.contains(QLatin1String("Device/SerialNumber: A1B2-0042\n")));
        QCOMPARE(Run({Agent(serial), QStringLiteral("--json"), QStringLiteral("show"), QStringLiteral("snmp")}), 0);
        // The comparison is exact, so key order and spacing of the JSON are part of the
        // expectation.
        QCOMPARE(out.trimmed(), QStringLiteral(R"({"SNMP/Contact":"Network operations","SNMP/Location":"Rack 1","SNMP/Name":"agent-sim"})"));
    }

    void withoutAgent_talksToTheConfiguratorsAgent()
    {
        // Takes the device path after the first colon, e.g. "--agent=serial:/dev/pts/3" gives
        // "/dev/pts/3".
        const QString device = Agent(true).section(QLatin1Char(':'), 1);
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("config/QV")));
        QFile settings(dir.filePath(QStringLiteral("config/QV/ZentrelPAC.conf")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The program gets no target argument here. The test passes only if the program follows
        // PCPortIndex 7 to the device that ZENTREL_COM7 names, which is the pseudo-terminal.
        settings.write("[General]\nPCPortIndex=7\nIpAddress=127.0.0.0\n");
        settings.close();
        // Points Qt's per-user configuration location at the temporary directory, so the program
        // reads the settings file written above.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("ZENTREL_COM7"), device);
        QCOMPARE(Run({QStringLiteral("info")}), 0);
        // Standard error is printed on failure because standard output is then usually empty.
        QVERIFY2(out.contains(QLatin1String("Device/Class: Zentrel MPA\n")), qPrintable(error));
    }

    void readThenWriteConfig_roundTripsEveryKey_data() { Transports(); }
    void readThenWriteConfig_roundTripsEveryKey()
    {
        QFETCH(bool, serial);
        const QString agent = Agent(serial);
        const QString file = dir.filePath(QStringLiteral("agent.cfg"));
        QCOMPARE(Run({agent, QStringLiteral("read-config"), file}), 0);
        // Every key changed in the file, then sent and read back.
        TAgentSettings changed;
        // The file is read back first so keys that SetStoredFields leaves alone, such as further
        // ZIZ rows, keep the agent's values when written out again.
        ReadFile(file, changed);
        SetStoredFields(changed);
        changed.LVZiz[0].Description = QStringLiteral("Uplink");
        changed.LVZiz[1].Description = QStringLiteral("Spare");
        TProfile ini;
        ini.IniFileName = file;
        ConfigFile::Write(ini, changed);
        QCOMPARE(Run({agent, QStringLiteral("write-config"), file}), 0);
        // Checks the simulator's state directly, not just what the program reports.
        QCOMPARE(sim->State.SysLocation, QByteArray("Hall 2"));
        const QString back = dir.filePath(QStringLiteral("back.cfg"));
        QCOMPARE(Run({agent, QStringLiteral("read-config"), back}), 0);
        TAgentSettings read;
        ReadFile(back, read);
        // All five sections are compared as values, so any key lost or altered on the way out or
        // back fails the test.
        QCOMPARE(ConfigFile::Values(read, AllSections()), ConfigFile::Values(changed, AllSections()));
    }

    // One answer lost on the way, per page: asked again, or named with exit
    // status 1 and nothing written to a file or the agent.
    void lostAnswer_askedAgainOrNamed_data()
    {
        // FILE is replaced with the real path before the run.
        QTest::addColumn<QStringList>("command"); // FILE: the configuration file
        QTest::addColumn<QByteArray>("request");
        // The number of answers the simulator drops for that request before it answers again.
        QTest::addColumn<int>("lost"); // -1: every answer
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("printed"); // empty: nothing on standard output
        const QStringList readConfig{QStringLiteral("read-config"), QStringLiteral("FILE")};
        QTest::newRow("ip, answered when asked again")
            << readConfig << Hex("d701") << 1 << QStringLiteral("MyIP/MyIpAddress")
            << QStringLiteral("MyIP/MyIpAddress: 192.168.1.20\n");
        QTest::newRow("snmp, never answered") << readConfig << Hex("d705") << -1 << QStringLiteral("SNMP/Name") << QString();
        // Three lost answers pass only if the program sends that request at least four times.
        QTest::newRow("communities, answered at the last repeat")
            << readConfig << Hex("d70a") << 3 << QStringLiteral("Communities/AllowWrite")
            << QStringLiteral("Communities/AllowWrite: 1\n");
        QTest::newRow("traps, never answered")
            << readConfig << Hex("d70b") << -1 << QStringLiteral("Traps/TrapAddr1") << QString();
        QTest::newRow("ziz, never answered") << readConfig << Hex("d711") << -1 << QStringLiteral("ZIZ/If2Text") << QString();
        // info still prints the device page, with "(no answer)" for the key it could not read.
        QTest::newRow("device, never answered")
            << QStringList{QStringLiteral("info")} << Hex("b706") << -1 << QStringLiteral("Device/Hardware")
            << QStringLiteral("Device/Hardware: (no answer)\n");
        QTest::newRow("clock, never answered, json")
            << QStringList{QStringLiteral("--json"), QStringLiteral("show"), QStringLiteral("clock")} << Hex("cc") << -1
            << QStringLiteral("Clock/Date") << QStringLiteral(R"("Clock/Date":null)");
        // set should fail naming SNMP/Contact, a key it was not asked to change, and leave
        // SNMP/Location untouched.
        QTest::newRow("set, a key not named never answered")
            << QStringList{QStringLiteral("set"), QStringLiteral("SNMP/Location=Hall 9")} << Hex("d704") << -1
            << QStringLiteral("SNMP/Contact") << QString();
    }
    void lostAnswer_askedAgainOrNamed()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, request);
        QFETCH(int, lost);
        QFETCH(QString, key);
        QFETCH(QString, printed);
        sim->LostAnswers.insert(request, lost);
        const QString file = dir.filePath(QStringLiteral("lost.cfg"));
        // Removed first, so the checks below see only what this run created.
        QFile::remove(file);
        command.replaceInStrings(QStringLiteral("FILE"), file);
        // Lost answers are set up on the in-process simulator, which this test reaches over UDP
        // only.
        const int status = Run(QStringList{Agent(false)} + command);
        QVERIFY2(printed.isEmpty() ? out.isEmpty() : out.contains(printed), qPrintable(out));
        if (lost >= 0) {
            QCOMPARE(status, 0);
            // The counter reaching 0 shows that every lost answer was used up by a repeated
            // request.
            QCOMPARE(sim->LostAnswers.value(request), 0);
            QVERIFY(QFile::exists(file));
            return;
        }
        QCOMPARE(status, 1);
        QVERIFY2(error.contains(QLatin1String("127.0.0.2: the agent did not answer for ")) && error.contains(key),
                 qPrintable(error));
        QVERIFY(!QFile::exists(file));
        // "Rack 1" is the simulator's starting location, so nothing was written to the agent.
        QCOMPARE(sim->State.SysLocation, QByteArray("Rack 1"));
    }

    void lostAnswer_simulatorProgramLosesTheNamedAnswers()
    {
        QProcess simulator;
        const quint16 port = FreeUdpPort();
        // The argument pairs request bytes with a count of lost answers, in the same way as
        // LostAnswers.
        simulator.start(QStringLiteral(AGENT_SIM_PROGRAM), {QStringLiteral("--port"), QString::number(port),
                                                            QStringLiteral("--lose-answer"), QStringLiteral("D7 05:2")});
        // The simulator's first output line shows it is listening before the program starts.
        QVERIFY(simulator.waitForReadyRead(10000));
        QCOMPARE(Run({QStringLiteral("--agent"), QStringLiteral("ip:127.0.0.2:%1").arg(port), QStringLiteral("show"),
                      QStringLiteral("snmp")}),
                 0);
        // Passing means the program asked again past both lost answers.
        QVERIFY2(out.contains(QLatin1String("SNMP/Name: agent-sim\n")), qPrintable(out + error));
        simulator.kill();
        simulator.waitForFinished();
    }

    void writeConfig_reportsWhatTheAgentDidNotTake()
    {
        const QString agent = Agent(false);
        const QString file = dir.filePath(QStringLiteral("long.cfg"));
        TAgentSettings settings;
        settings.EdReadCommunity = QString(70, QLatin1Char('c')); // the agent keeps 64 characters
        TProfile ini;
        ini.IniFileName = file;
        ConfigFile::Write(ini, settings);
        // The write fails with status 1 because the agent kept fewer characters than were sent.
        QCOMPARE(Run({agent, QStringLiteral("write-config"), file}), 1);
        QVERIFY2(error.contains(QLatin1String("Communities/Read: sent")), qPrintable(error));
        // The write community, left at its initial value, is stored as sent and so is not named.
        QVERIFY(!error.contains(QLatin1String("Communities/Write")));
    }

    void set_refusesABadValueBeforeSendingAnything_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("message");
        QTest::newRow("time to live 0") << QStringLiteral("MyIP/TimeToLive=0") << QStringLiteral("1..255");
        QTest::newRow("address") << QStringLiteral("Traps/TrapAddr2=10.0.0.256") << QStringLiteral("IP address");
        QTest::newRow("flag") << QStringLiteral("Communities/AllowWrite=yes") << QStringLiteral("1 or 0");
        QTest::newRow("text Latin-1 cannot hold") << QStringLiteral("SNMP/Name=\u20ac") << QString();
    }
    void set_refusesABadValueBeforeSendingAnything()
    {
        QFETCH(QString, setting);
        QFETCH(QString, message);
        // A valid key comes first, so a request count of 0 shows that every value is checked
        // before anything is sent.
        QCOMPARE(Run({Agent(false), QStringLiteral("set"), QStringLiteral("SNMP/Location=Hall 9"), setting}), 1);
        // The key part of the argument, e.g. "MyIP/TimeToLive=0" gives "MyIP/TimeToLive". An empty
        // message matches any text, so the Latin-1 row checks only the key.
        QVERIFY2(error.contains(setting.section(QLatin1Char('='), 0, 0)) && error.contains(message), qPrintable(error));
        QCOMPARE(sim->Requests(), 0);
    }

    void set_changesTheNamedKeysAndKeepsTheRest()
    {
        // The lower-case "snmp/location" shows that key names are matched regardless of case.
        QCOMPARE(Run({Agent(false), QStringLiteral("set"), QStringLiteral("snmp/location=Hall 9"),
                      QStringLiteral("Traps/TrapAddr3=10.0.0.5")}),
                 0);
        QCOMPARE(sim->State.SysLocation, QByteArray("Hall 9"));
        // Keys not named keep the simulator's values.
        QCOMPARE(sim->State.SysName, QByteArray("agent-sim"));
        // Index 2 holds TrapAddr3, stored as the four address bytes.
        QCOMPARE(sim->State.TrapAddresses[2], QByteArray::fromHex("0a000005"));
        QVERIFY(out.contains(QLatin1String("Traps/TrapAddr3: 10.0.0.5\n")));
    }

    void setClock_setsTheAgentsClock_data() { Transports(); }
    void setClock_setsTheAgentsClock()
    {
        QFETCH(bool, serial);
        QCOMPARE(Run({Agent(serial), QStringLiteral("set-clock"), QStringLiteral("2024-02-29 23:59:30")}), 0);
        // Allows up to three seconds for the time between setting the clock and reading it back.
        QVERIFY(qAbs(sim->Clock().secsTo(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 30)))) < 3);
        QVERIFY(out.startsWith(QLatin1String("Clock/Date: 2024-02-29\n")));
        // 2023 has no 29 February, so the date is refused with status 1.
        QCOMPARE(Run({Agent(serial), QStringLiteral("set-clock"), QStringLiteral("2023-02-29 10:00:00")}), 1);
    }

    void refusedRequest_exitsWith1()
    {
        sim->State.ZizDescriptions.resize(5); // rows from #8 on are refused
        QCOMPARE(Run({Agent(false), QStringLiteral("show"), QStringLiteral("ziz")}), 1);
        // The text is matched exactly, and nothing at all goes to standard output when a request
        // is refused.
        QCOMPARE(error, QStringLiteral("zentrel-agent: 127.0.0.2: the agent refused a request (7E 84)\n"));
        QCOMPARE(out, QString());
    }

    void reset_restartsTheAgent()
    {
        QCOMPARE(Run({Agent(false), QStringLiteral("reset")}), 0);
        // Each reset counts as exactly one simulated reboot.
        QCOMPARE(sim->Reboots(), 1);
    }

    void download_leavesTheFilesImageOnTheAgent_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("scrambled");
        // Per the comment in the interrupt test, a simulated pause is added every busyEvery
        // blocks; 0 means none.
        QTest::addColumn<int>("busyEvery");
        // Block number answered late, 0 for none. ackTwice makes the simulator acknowledge a
        // resent block twice.
        QTest::addColumn<int>("lateBlock");
        QTest::addColumn<bool>("ackTwice");
        QTest::newRow("mode A, udp") << false << 1 << false << 0 << 0 << false;
        QTest::newRow("mode B, scrambled, serial") << true << 2 << true << 0 << 0 << false;
        QTest::newRow("busy agent") << false << 1 << false << 9 << 0 << false;
        QTest::newRow("late block, acknowledged twice") << false << 2 << false << 0 << 4 << true;
        QTest::newRow("late block, serial") << true << 1 << false << 0 << 5 << false;
    }
    void download_leavesTheFilesImageOnTheAgent()
    {
        QFETCH(bool, serial);
        QFETCH(int, kind);
        QFETCH(bool, scrambled);
        QFETCH(int, busyEvery);
        QFETCH(int, lateBlock);
        QFETCH(bool, ackTwice);
        sim->Download.Options.BusyEvery = busyEvery;
        sim->Download.Options.LateBlock = lateBlock;
        sim->Download.Options.AckResentTwice = ackTwice;
        const TDownloadImage image = TestImage(4000, kind, scrambled);
        // --yes answers the program's confirmation question, so the run needs no input.
        QCOMPARE(Run({Agent(serial), QStringLiteral("--yes"), QStringLiteral("download"), WriteDownloadFile(image)}), 0);
        QVERIFY(sim->Download.Installed() == image.Image); // not QCOMPARE: kilobytes in a failure
        // One reboot after the image is installed.
        QCOMPARE(sim->Reboots(), 1);
        QVERIFY(out.contains(QLatin1String("Download/Software: Agent 3.14\n")));
        // Not a terminal: one line per tenth.
        QCOMPARE(error.count(QLatin1String("download: ")), 10);
        QVERIFY(error.contains(QLatin1String("download: 100 %\n")));
    }

    void download_acrossAFaultyNetwork_leavesTheImageOrTimesOut_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::addColumn<int>("seed");
        // Seeds whose faults cost the download a repeat.
        QTest::newRow("udp") << false << 2;
        QTest::newRow("serial") << true << 7;
    }
    void download_acrossAFaultyNetwork_leavesTheImageOrTimesOut()
    {
        QFETCH(bool, serial);
        QFETCH(int, seed);
        // The simulator program with faults inside the model: a tenth of the
        // messages lost either way, each delayed up to 0.2 s.
        const QString received = dir.filePath(QStringLiteral("received.bin"));
        QFile::remove(received);
        QProcess simulator;
        QStringList arguments{QStringLiteral("--download-file"), received, QStringLiteral("--loss-in"), QStringLiteral("10"),
                              QStringLiteral("--loss-out"), QStringLiteral("10"), QStringLiteral("--delay-max-ms"),
                              QStringLiteral("200"), QStringLiteral("--seed"), QString::number(seed)};
        const quint16 port = FreeUdpPort();
        // The simulator either opens its own pseudo-terminal or listens on a free UDP port.
        arguments << (serial ? QStringList{QStringLiteral("--pty")} : QStringList{QStringLiteral("--port"), QString::number(port)});
        simulator.start(QStringLiteral(AGENT_SIM_PROGRAM), arguments);
        QVERIFY(simulator.waitForReadyRead(10000));
        const QString ready = QString::fromLocal8Bit(simulator.readLine()).trimmed();
        // With a pseudo-terminal, the third space-separated word of the simulator's first line is
        // taken as the device path.
        const QString target = serial ? QStringLiteral("serial:") + ready.section(QLatin1Char(' '), 2)
                                      : QStringLiteral("ip:127.0.0.2:%1").arg(port);
        const TDownloadImage image = TestImage(1000);
        const int status = Run({QStringLiteral("--agent"), target, QStringLiteral("download"), WriteDownloadFile(image)});
        simulator.kill();
        simulator.waitForFinished();
        // Either outcome passes: the whole image arrived in the simulator's file, or the program
        // gave up with status 1 and the timeout message.
        if (status == 0) {
            QFile file(received);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), image.Image);
        } else {
            QCOMPARE(status, 1);
            QVERIFY2(error.contains(QLatin1String("Timeout, download aborted.")), qPrintable(error));
        }
    }

    void download_refused_exitsWithTheRefusal_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("no valid software") << 0x11 << QStringLiteral("finish")
                                           << QStringLiteral("127.0.0.2: download refused: No valid software.");
        QTest::newRow("memory limit") << 0x10 << QStringLiteral("start")
                                      << QStringLiteral("127.0.0.2: download refused: Memory limit exceeded.");
    }
    void download_refused_exitsWithTheRefusal()
    {
        QFETCH(int, code);
        QFETCH(QString, step);
        QFETCH(QString, message);
        sim->Download.Options.RefuseCode = static_cast<quint8>(code);
        // RefuseAt names the download step at which the simulator answers with the refusal code.
        sim->Download.Options.RefuseAt = step;
        QCOMPARE(Run({Agent(false), QStringLiteral("download"), WriteDownloadFile(TestImage(1000))}), 1);
        QVERIFY2(error.endsWith(QStringLiteral("zentrel-agent: %1\n").arg(message)), qPrintable(error));
        // A refused download leaves no installed image.
        QVERIFY(sim->Download.Installed().isEmpty());
    }

    void download_badFile_exitsBeforeSendingAnything()
    {
        const QString file = dir.filePath(QStringLiteral("bad.td1"));
        QFile bad(file);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // A file of repeated 'x' bytes that the download file reader has to reject.
        bad.write(QByteArray(216 * 5, 'x'));
        bad.close();
        QCOMPARE(Run({Agent(false), QStringLiteral("download"), file}), 1);
        QVERIFY2(error.contains(QLatin1String("Illegal file format in file:")), qPrintable(error));
        QCOMPARE(sim->Requests(), 0);
    }

    void interrupt_duringDownload_tellsTheAgentToAbort()
    {
        sim->Download.Options.BusyEvery = 2; // a second's pause every other block
        QProcess program;
        // Start rather than Run, so the test can act while the download is still running.
        Start(program, {Agent(false), QStringLiteral("download"), WriteDownloadFile(TestImage(4000))});
        // Waits until at least two data blocks have reached the simulator, so the interrupt falls
        // inside the transfer.
        QVERIFY(QTest::qWaitFor([this] { return sim->Download.DataBlocks() >= 2; }, 20000));
        ::kill(static_cast<pid_t>(program.processId()), SIGINT);
        // SIGINT still leads to a normal exit with status 1, not a crash, since Finish would
        // return -3 for a crash.
        QCOMPARE(Finish(program), 1);
        // Exactly one abort message reached the simulator.
        QCOMPARE(sim->Download.Aborts(), 1);
        QVERIFY(sim->Download.Installed().isEmpty());
        QVERIFY2(error.endsWith(QLatin1String("127.0.0.2: download aborted, the agent was told so.\n")), qPrintable(error));
    }

    void silentAgent_endsWithinTheTimeout()
    {
        QElapsedTimer elapsed;
        elapsed.start();
        // Nothing is bound to this port, so no answer ever comes.
        const quint16 port = FreeUdpPort(); // nobody answers there
        QCOMPARE(Run({QStringLiteral("--agent"), QStringLiteral("ip:127.0.0.2:%1").arg(port), QStringLiteral("--timeout"),
                      QStringLiteral("0.3"), QStringLiteral("info")}),
                 1);
        // The text is exact, including the timeout value as given.
        QCOMPARE(error, QStringLiteral("zentrel-agent: 127.0.0.2: no answer in 0.3 s\n"));
        // Bounds the whole run, repeats included, well above 0.3 s but far below the 60 s wait in
        // Finish.
        QVERIFY(elapsed.elapsed() < 5000);
    }

    void usageErrors_exitWith2_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("flash")};
        QTest::newRow("bad target") << QStringList{QStringLiteral("--agent"), QStringLiteral("tcp:1"), QStringLiteral("info")};
        QTest::newRow("not an address") << QStringList{QStringLiteral("--agent"), QStringLiteral("ip:999.1.1.1"), QStringLiteral("info")};
        QTest::newRow("COM 21") << QStringList{QStringLiteral("--agent"), QStringLiteral("com:21"), QStringLiteral("info")};
        // read-config without a file name.
        QTest::newRow("missing file") << QStringList{QStringLiteral("read-config")};
        QTest::newRow("unknown page") << QStringList{QStringLiteral("--agent"), QStringLiteral("ip:127.0.0.2"),
                                                     QStringLiteral("show"), QStringLiteral("alarms")};
        QTest::newRow("unknown key") << QStringList{QStringLiteral("--agent"), QStringLiteral("ip:127.0.0.2"),
                                                    QStringLiteral("set"), QStringLiteral("SNMP/Colour=red")};
        // A timeout of 0 is refused as a usage error.
        QTest::newRow("bad timeout") << QStringList{QStringLiteral("--timeout"), QStringLiteral("0"), QStringLiteral("info")};
    }
    void usageErrors_exitWith2()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(Run(arguments), 2);
        // Each usage error starts with the program's name.
        QVERIFY(error.startsWith(QLatin1String("zentrel-agent: ")));
    }

    void help_namesEveryCommandWithAnExample()
    {
        QCOMPARE(Run({QStringLiteral("--help")}), 0);
        for (const char* command : {"info", "show", "read-config", "write-config", "set", "set-clock", "download", "reset"})
            QVERIFY2(out.contains(QLatin1String("  ") + QLatin1String(command) + QLatin1Char(' ')), command);
        QVERIFY(out.contains(QLatin1String("Example:\n  zentrel-agent ")));
        QCOMPARE(Run({QStringLiteral("--version")}), 0);
        QVERIFY(out.startsWith(QLatin1String("zentrel-agent ")));
    }

private:
    static QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

    static void Transports()
    {
        QTest::addColumn<bool>("serial");
        QTest::newRow("udp") << false;
        QTest::newRow("serial") << true;
    }

    // The five pages that a configuration file holds and that the round trip compares.
    static QList<TCfgSection> AllSections() { return {csMyIp, csSnmp, csCommunities, csTraps, csZiz}; }

    static void ReadFile(const QString& file, TAgentSettings& settings)
    {
        TProfile ini;
        ini.IniFileName = file;
        // Each section is read into the same settings object, so later sections add to earlier
        // ones.
        for (const TCfgSection section : AllSections())
            ConfigFile::ReadSection(ini, section, settings);
    }

    // "--agent TARGET" for the simulated agent, listening from now on.
    QString Agent(bool serial)
    {
        if (serial) {
            if (!line) {
                // The pseudo-terminal is created once per test. Bytes the program writes are fed
                // to the simulated serial line, and its answers are written back to the terminal.
                line = std::make_unique<TPseudoTerminal>();
                connect(line.get(), &TPseudoTerminal::bytesReceived, this, [this] { simSerial->Feed(line->TakeReceived()); });
                simSerial->Write = [this](const QByteArray& bytes) { line->Write(bytes); };
            }
            return QStringLiteral("--agent=serial:") + line->SlavePath();
        }
        if (!simUdp) {
            // The port is chosen once per test and kept in udpPort, so every Agent(false) call in
            // a test returns the same target.
            udpPort = FreeUdpPort();
            simUdp = std::make_unique<TSimUdpLine>(*sim);
            if (!simUdp->Bind(QHostAddress(QStringLiteral("127.0.0.2")), udpPort))
                qWarning("cannot bind the simulated agent");
        }
        return QStringLiteral("--agent=ip:127.0.0.2:%1").arg(udpPort);
    }

    QString WriteDownloadFile(const TDownloadImage& image)
    {
        // Every call writes the same file name, so the latest image replaces the earlier one.
        const QString name = dir.filePath(QStringLiteral("agent.td1"));
        QFile file(name);
        if (file.open(QIODevice::WriteOnly))
            file.write(BuildDownloadFile(image));
        return name;
    }

    void Start(QProcess& program, QStringList arguments)
    {
        // "--agent=X" keeps a table's argument list one entry per word.
        if (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--agent="))) {
            const QString target = arguments.takeFirst().mid(8);
            arguments = QStringList{QStringLiteral("--agent"), target} + arguments;
        }
        // Uses the test's environment, including any variables the test inserted.
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(AGENT_CLI_PROGRAM), arguments);
        program.waitForStarted(10000);
    }

    // Runs the program while the simulated agent answers; its exit status.
    int Run(const QStringList& arguments)
    {
        QProcess program;
        Start(program, arguments);
        return Finish(program);
    }

    int Finish(QProcess& program)
    {
        // qWaitFor processes events while it waits, so the in-process simulator keeps answering
        // the child. A blocking wait would stall it. After 60 s the result is -2.
        if (!QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000))
            return -2;
        out = QString::fromLocal8Bit(program.readAllStandardOutput());
        error = QString::fromLocal8Bit(program.readAllStandardError());
        // -3 marks a crash or a killed child, as distinct from any exit code the program returns
        // itself.
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -3;
    }

    QTemporaryDir dir;
    // Owned by the test and recreated in init. The simulated lines below refer to it.
    std::unique_ptr<TSimAgent> sim;
    std::unique_ptr<TSimSerialLine> simSerial;
    std::unique_ptr<TSimUdpLine> simUdp;
    std::unique_ptr<TPseudoTerminal> line;
    quint16 udpPort = 0;
    QProcessEnvironment environment;
    // Standard output and error of the last finished run, read by the checks after Run or Finish.
    QString out;
    QString error;
};

QTEST_GUILESS_MAIN(TestAgentCli)
#include "tst_agentcli.moc"
