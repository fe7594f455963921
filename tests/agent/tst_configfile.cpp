/*
 * Checks how TDModule stores its TAgentSettings into an INI-style configuration file and reads
 * them back, and how the ConfigFile helpers map Section/Key names onto the same fields. A store
 * writes the file and makes it the module's CfgFileName. A read fills the settings, calls their
 * OnChange hook, and sets ReadFromCfgEnabled only when it succeeds. Failures are thrown as
 * ECfgFile, and the tests check which fields are left as they were when a read stops or a file is
 * refused. All tests share one temporary directory held by the test object.
 */
#include "AgentTestFiles.h"
#include "ConfigFile.h"
#include "DModule.h"
#include "Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

QByteArray Contents(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened reads as empty, so a missing file compares as an empty byte
    // array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // Truncate makes each call replace what an earlier test wrote under the same name, since all
    // tests share one directory.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every field a configuration file holds, set away from its initial value.
void FillFields(TAgentSettings& s)
{
    SetStoredFields(s);
    // The first two ZIZ rows get descriptions on top of SetStoredFields; FilledFile below is what
    // a store of the result writes, including empty keys for unused trap places up to TrapAddr10
    // and a blank line between sections.
    s.LVZiz[0].Description = QStringLiteral("Upper link");
    s.LVZiz[1].Description = QStringLiteral("Lower link");
}

// What a new file of the fields above holds, byte for byte.
const QByteArray FilledFile = "[MyIP]\r\nMyIpAddress=10.1.1.5\r\nMySubnetMask=255.255.0.0\r\nMyDefaultGateway=10.1.0.1\r\n"
                              "TypeOfService=16\r\nTimeToLive=32\r\n\r\n"
                              "[SNMP]\r\nContact=Night shift\r\nName=agent 7\r\nLocation=Hall 2\r\n\r\n"
                              "[Communities]\r\nRead=ro\r\nWrite=rw\r\nTrap=traps\r\nAllowWrite=0\r\n\r\n"
                              "[Traps]\r\nTrapAddr1=10.0.0.7\r\nTrapAddr2=10.0.0.8\r\nTrapAddr3=10.0.0.9\r\n"
                              "TrapAddr4=\r\nTrapAddr5=\r\nTrapAddr6=\r\nTrapAddr7=\r\nTrapAddr8=\r\nTrapAddr9=\r\n"
                              "TrapAddr10=\r\nSendTraps=0\r\nSendAuthTraps=1\r\nAuthenticatedIPAddress=10.0.0.99\r\n\r\n"
                              "[ZIZ]\r\nIf1Text=Upper link\r\nIf2Text=Lower link\r\n";

} // namespace

// Agent configuration files: Store configuration writes every page's fields,
// Read configuration fills them again; missing keys read as their defaults.
class TestConfigFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTemporaryDir can fail to create its folder; checking it here stops a test before it writes
    // into an invalid path.
    void init() { QVERIFY(dir.isValid()); }

    void store_writesAllFiveSectionsWithCrLf()
    {
        TDModule link;
        // A new module names Default.cfg until a store or read names a file.
        QCOMPARE(link.CfgFileName(), QStringLiteral("Default.cfg"));
        FillFields(link.Settings());
        const QString file = dir.filePath(QStringLiteral("agent.cfg"));
        link.StoreConfiguration(file);
        // Storing makes the stored-to file the module's current configuration file.
        QCOMPARE(link.CfgFileName(), file);
        QCOMPARE(Contents(file), FilledFile);
    }

    void storeThenRead_roundTripsEveryField()
    {
        TDModule writer;
        FillFields(writer.Settings());
        const QString file = dir.filePath(QStringLiteral("agent.cfg"));
        writer.StoreConfiguration(file);
        // Storing again over the file changes nothing.
        writer.StoreConfiguration(file);
        // Byte-identical output after a second store shows that storing over a file in its own
        // layout adds or moves nothing.
        QCOMPARE(Contents(file), FilledFile);

        TDModule reader;
        int changes = 0;
        reader.Settings().OnChange = [&changes] { ++changes; };
        // ReadFromCfgEnabled starts false and becomes true only after a successful read.
        QVERIFY(!reader.Settings().ReadFromCfgEnabled);
        reader.ReadConfiguration(file);
        QVERIFY(changes > 0);
        QVERIFY(reader.Settings().ReadFromCfgEnabled);
        QCOMPARE(reader.CfgFileName(), file);
        TAgentSettings expected;
        FillFields(expected);
        // The expected copy gets the flag too, so it matches the reader in every compared field.
        expected.ReadFromCfgEnabled = true;
        const TAgentSettings& s = reader.Settings();
        QCOMPARE(s.EdMyIpAddress, expected.EdMyIpAddress);
        QCOMPARE(s.EdMySubnetMask, expected.EdMySubnetMask);
        QCOMPARE(s.EdMyDefaultGateway, expected.EdMyDefaultGateway);
        QCOMPARE(s.EdTos, expected.EdTos);
        QCOMPARE(s.EdTtl, expected.EdTtl);
        QCOMPARE(s.EdSysContact, expected.EdSysContact);
        QCOMPARE(s.EdSysName, expected.EdSysName);
        QCOMPARE(s.EdSysLocation, expected.EdSysLocation);
        QCOMPARE(s.EdReadCommunity, expected.EdReadCommunity);
        QCOMPARE(s.EdWriteCommunity, expected.EdWriteCommunity);
        QCOMPARE(s.EdTrapCommunity, expected.EdTrapCommunity);
        QCOMPARE(s.CBAllowWrite, expected.CBAllowWrite);
        QCOMPARE(s.LBTrapAddresses, expected.LBTrapAddresses);
        QCOMPARE(s.CBSendTraps, expected.CBSendTraps);
        QCOMPARE(s.CBAuthSendTraps, expected.CBAuthSendTraps);
        QCOMPARE(s.EdAuthIpAddress, expected.EdAuthIpAddress);
        QCOMPARE(s.LVZiz, expected.LVZiz);
    }

    void read_fileWithOnlyOneTrap_restFromDefaults()
    {
        const QString file = dir.filePath(QStringLiteral("traps.cfg"));
        // The file holds only TrapAddr3, with LF line ends; the lone address becomes the first and
        // only list entry, since empty places are not kept.
        WriteFile(file, "[Traps]\nTrapAddr3=10.0.0.1\n");
        TDModule link;
        FillFields(link.Settings());
        link.ReadConfiguration(file);
        const TAgentSettings& s = link.Settings();
        QCOMPARE(s.LBTrapAddresses, QStringList{QStringLiteral("10.0.0.1")});
        QVERIFY(s.CBSendTraps);
        QVERIFY(!s.CBAuthSendTraps);
        QCOMPARE(s.EdAuthIpAddress, QStringLiteral("0.0.0.0"));
        // Missing sections give every key its default.
        QCOMPARE(s.EdMyIpAddress, QStringLiteral("0.0.0.0"));
        QCOMPARE(s.EdMySubnetMask, QStringLiteral("255.255.255.0"));
        QCOMPARE(s.EdTos, QStringLiteral("0"));
        QCOMPARE(s.EdTtl, QStringLiteral("255"));
        QCOMPARE(s.EdSysContact, QStringLiteral("Contact"));
        QCOMPARE(s.EdSysName, QStringLiteral("Name"));
        QCOMPARE(s.EdSysLocation, QStringLiteral("Location"));
        QCOMPARE(s.EdReadCommunity, QStringLiteral("public"));
        QCOMPARE(s.EdWriteCommunity, QStringLiteral("public"));
        QCOMPARE(s.EdTrapCommunity, QStringLiteral("alarm"));
        QVERIFY(s.CBAllowWrite);
        QCOMPARE(s.LVZiz[0].Description, QStringLiteral("Upper Interface Description"));
        QCOMPARE(s.LVZiz[1].Description, QStringLiteral("Lower Interface Description"));
    }

    void read_flagValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("set");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("yes") << QByteArray("yes") << true;
        // Only the first non-blank character decides: "0ff" is off, blanks around "0" are skipped,
        // and "yes" is on.
        QTest::newRow("first character counts") << QByteArray("0ff") << false;
        QTest::newRow("blanks around") << QByteArray("  0 ") << false;
    }
    void read_flagValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, set);
        const QString file = dir.filePath(QStringLiteral("flag.cfg"));
        WriteFile(file, "[Communities]\r\nAllowWrite=" + value + "\r\n");
        TDModule link;
        // Starting from the opposite value proves the read changed the flag instead of leaving it.
        link.Settings().CBAllowWrite = !set;
        link.ReadConfiguration(file);
        QCOMPARE(link.Settings().CBAllowWrite, set);
    }

    void read_emptyFlagStopsItsSection()
    {
        const QString file = dir.filePath(QStringLiteral("empty-flag.cfg"));
        WriteFile(file, "[Communities]\nRead=ro\nWrite=rw\nTrap=t\nAllowWrite=\n[Traps]\nTrapAddr1=10.0.0.1\n");
        TDModule link;
        int changes = 0;
        link.Settings().OnChange = [&changes] { ++changes; };
        link.Settings().CBAllowWrite = false;
        // An empty AllowWrite value makes the read throw ECfgFile, after the keys before it in the
        // section have been taken.
        QVERIFY_THROWS_EXCEPTION(ECfgFile, link.ReadConfiguration(file));
        const TAgentSettings& s = link.Settings();
        QCOMPARE(s.EdReadCommunity, QStringLiteral("ro"));
        QCOMPARE(s.EdTrapCommunity, QStringLiteral("t"));
        // The flag keeps the false set above and ReadFromCfgEnabled stays false, yet OnChange has
        // fired for the fields already taken.
        QVERIFY(!s.CBAllowWrite);
        QVERIFY(s.LBTrapAddresses.isEmpty()); // the sections after it are not read
        QVERIFY(!s.ReadFromCfgEnabled);
        QVERIFY(changes > 0);
    }

    void read_oneSectionOnly()
    {
        const QString file = dir.filePath(QStringLiteral("agent.cfg"));
        TDModule link;
        FillFields(link.Settings());
        link.StoreConfiguration(file);
        // The file is edited behind the module: one SNMP value and one MyIP value change.
        WriteFile(file, Contents(file).replace("Night shift", "Day shift").replace("10.1.1.5", "10.9.9.9"));
        // ReadFromCfg with csSnmp reads only that section of the current configuration file, the
        // one stored above, so the new contact is taken while the address keeps its old value.
        link.ReadFromCfg(csSnmp);
        QCOMPARE(link.Settings().EdSysContact, QStringLiteral("Day shift"));
        QCOMPARE(link.Settings().EdMyIpAddress, QStringLiteral("10.1.1.5"));
    }

    void read_missingFileChangesNoField()
    {
        TDModule link;
        FillFields(link.Settings());
        const QString file = dir.filePath(QStringLiteral("missing.cfg"));
        // A missing file is no error: no field changes, nothing is thrown, and the file is not
        // created, yet its name still becomes CfgFileName.
        link.ReadConfiguration(file);
        TAgentSettings expected;
        FillFields(expected);
        QCOMPARE(link.Settings().EdSysName, expected.EdSysName);
        QCOMPARE(link.Settings().LBTrapAddresses, expected.LBTrapAddresses);
        QCOMPARE(link.Settings().LVZiz, expected.LVZiz);
        QCOMPARE(link.CfgFileName(), file);
        QVERIFY(!QFile::exists(file));
    }

    void store_unwritableFileIsReported()
    {
        TDModule link;
        // The folder no-folder does not exist, so the store must fail with an ECfgFile that names
        // the path.
        const QString file = dir.filePath(QStringLiteral("no-folder/agent.cfg"));
        try {
            link.StoreConfiguration(file);
            QFAIL("storing into a missing folder succeeded");
        } catch (const ECfgFile& e) {
            QVERIFY2(e.Message().contains(file), qPrintable(e.Message()));
        }
    }

    void unreadableFile_isReportedWithNameAndReason_data()
    {
        QTest::addColumn<bool>("store");
        QTest::newRow("read") << false;
        QTest::newRow("store") << true;
    }
    void unreadableFile_isReportedWithNameAndReason()
    {
        QFETCH(bool, store);
        const QString tooLarge = dir.filePath(QStringLiteral("large.cfg"));
        // The header plus MaxFileSize padding bytes puts the file over TProfile::MaxFileSize, so
        // it is refused although its first lines are valid.
        const QByteArray large = "[SNMP]\nContact=from the file\n" + QByteArray(TProfile::MaxFileSize, ';');
        WriteFile(tooLarge, large);
        const QString folder = dir.filePath(QStringLiteral("folder.cfg"));
        // A folder named like a configuration file is the second case: it exists but cannot be
        // read or replaced as a file.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.cfg")));
        for (const QString& file : {tooLarge, folder}) {
            // Each case gets its own module filled with known values, so the checks after the
            // catch show that nothing was taken from the file.
            TDModule link;
            FillFields(link.Settings());
            try {
                if (store)
                    link.StoreConfiguration(file);
                else
                    link.ReadConfiguration(file);
                QFAIL(qPrintable(file + QStringLiteral(" was taken as a configuration file")));
            } catch (const ECfgFile& e) {
                // Name and reason: more than the name and the fixed words.
                QVERIFY2(e.Message().contains(file), qPrintable(e.Message()));
                QVERIFY2(e.Message().size() > file.size() + 40, qPrintable(e.Message()));
            }
            // Never the defaults as if read, never a half-written file.
            QCOMPARE(link.Settings().EdSysContact, QStringLiteral("Night shift"));
            QCOMPARE(link.Settings().EdReadCommunity, QStringLiteral("ro"));
            QVERIFY(!link.Settings().ReadFromCfgEnabled);
        }
        // A refused store leaves the oversized file byte for byte as it was.
        QCOMPARE(Contents(tooLarge), large);
    }

    void store_replacesTheWholeFileInOneStep()
    {
        // A second name for the old file still sees the old bytes: the file
        // was replaced by a complete new one, not rewritten in place.
        const QString file = dir.filePath(QStringLiteral("replaced.cfg"));
        const QString oldName = dir.filePath(QStringLiteral("replaced-old.cfg"));
        WriteFile(file, "[SNMP]\r\nContact=old\r\n");
        // The POSIX link call gives the same file data a second name and returns 0 on success.
        QCOMPARE(::link(QFile::encodeName(file).constData(), QFile::encodeName(oldName).constData()), 0);
        TDModule link;
        FillFields(link.Settings());
        link.StoreConfiguration(file);
        QCOMPARE(Contents(oldName), QByteArray("[SNMP]\r\nContact=old\r\n"));
        TDModule reader;
        reader.ReadConfiguration(file);
        QCOMPARE(reader.Settings().EdSysContact, QStringLiteral("Night shift"));
        // Three traps read back shows that the new file is complete, not only the SNMP section.
        QCOMPARE(reader.Settings().LBTrapAddresses.size(), 3);
    }

    void store_intoAnOtherFileKeepsItsEntriesAndLineEnds()
    {
        const QString file = dir.filePath(QStringLiteral("mine.cfg"));
        // The file is not in the stored layout: it has a comment line, LF line ends, and a key
        // If9Text that the settings never write.
        WriteFile(file, "# notes\n[ZIZ]\nIf1Text=old\nIf9Text=kept\n");
        TDModule link;
        FillFields(link.Settings());
        link.StoreConfiguration(file);
        const QByteArray bytes = Contents(file);
        QVERIFY(!bytes.contains('\r'));
        // If1Text is changed where it stands, If9Text stays, and If2Text is added after the
        // section's existing keys; no CR is written because the file used LF.
        QVERIFY(bytes.startsWith("# notes\n[ZIZ]\nIf1Text=Upper link\nIf9Text=kept\nIf2Text=Lower link\n"));
        TDModule reader;
        reader.ReadConfiguration(file);
        // The sections the file lacked are added as well, so the three trap addresses read back.
        QCOMPARE(reader.Settings().LBTrapAddresses.size(), 3);
    }

    void find_takesAnyCaseAndNamesTheKeyAsTheFileWritesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key"); // empty: none
        QTest::newRow("as written") << QStringLiteral("SNMP/Location") << QStringLiteral("SNMP/Location");
        // Lookup ignores case and returns the key as the file spells it; TrapAddr11 lies past the
        // ten trap places, a name without a section matches nothing, and Clock/Date is shown but
        // not stored.
        QTest::newRow("lower case") << QStringLiteral("traps/trapaddr10") << QStringLiteral("Traps/TrapAddr10");
        QTest::newRow("eleventh trap") << QStringLiteral("Traps/TrapAddr11") << QString();
        QTest::newRow("no section") << QStringLiteral("Location") << QString();
        QTest::newRow("shown, not stored") << QStringLiteral("Clock/Date") << QString();
    }
    void find_takesAnyCaseAndNamesTheKeyAsTheFileWritesIt()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        const auto found = ConfigFile::Find(name);
        // found holds a pair whose first member is the spelled key; no match compares as an empty
        // string.
        QCOMPARE(found ? found->first : QString(), key);
    }

    void assign_keepsTheSectionsOtherKeysAndTheTrapPlaces()
    {
        TAgentSettings s;
        FillFields(s);
        // Assign sets only the named keys: TrapAddr2 is emptied, TrapAddr5 gets an address, and
        // SNMP Name changes, while every other Traps and SNMP key keeps its value.
        ConfigFile::Assign({{QStringLiteral("Traps/TrapAddr2"), QString()},
                            {QStringLiteral("Traps/TrapAddr5"), QStringLiteral("10.0.0.5")},
                            {QStringLiteral("SNMP/Name"), QStringLiteral("agent 8")}},
                           s);
        // An emptied place closes up, as reading such a file would.
        QCOMPARE(s.LBTrapAddresses,
                 QStringList({QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.9"), QStringLiteral("10.0.0.5")}));
        QCOMPARE(s.EdSysName, QStringLiteral("agent 8"));
        QCOMPARE(s.EdSysLocation, QStringLiteral("Hall 2"));
        // CBAuthSendTraps and the authenticated address are Traps keys not named in the call,
        // checked to stay as FillFields set them.
        QVERIFY(s.CBAuthSendTraps);
        QCOMPARE(s.EdAuthIpAddress, QStringLiteral("10.0.0.99"));
    }

private:
    // One directory serves all tests of the object; files are told apart by name and are removed
    // with the directory when the test object is destroyed.
    QTemporaryDir dir;
};

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
