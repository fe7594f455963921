/*
 * Exercises TProfileText and TProfile. TProfileText parses profile bytes in memory and answers
 * Value and SetValue. TProfile loads a file, runs one read or write per Execute from its Category,
 * KeyName, DefaultValue, DataString and Action fields, and saves it. Most cases are data-driven:
 * each _data function adds rows through a local lambda that turns C strings into QStrings, and the
 * test function fetches one row and compares one result. Value returns an optional, so an entry
 * that is present but empty differs from one that is missing. TProfile is used as Load, then any
 * number of Execute calls, then Save, and the file on disk changes only at Save.
 */
#include "Profile.h"
#include "ProfileText.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using OptionalText = std::optional<QString>;
// Registers the optional type with Qt's meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(OptionalText)

namespace {

// One shared sample that several value rows read. It has CRLF ends, blanks around a key and value,
// an equals sign inside a value, an empty value, a quoted value, a key given twice in one section,
// and a second section with the same name as the first.
const QByteArray WindowsFile = "; written on Windows\r\n"
                               "[MyIP]\r\n"
                               "MyIpAddress=10.0.0.5\r\n"
                               "  TimeToLive = 64  \r\n"
                               "\r\n"
                               "[snmp]\r\n"
                               "Contact=Night shift = team B\r\n"
                               "Name=\r\n"
                               "Location=\"Hall 2\"\r\n"
                               "Contact=second of that name\r\n"
                               "[MyIP]\r\n"
                               "TypeOfService=7\r\n";

} // namespace

// Profile files in the Windows syntax: what a Windows reader finds in them,
// and how a write changes one entry and leaves the rest of the file alone.
class TestProfile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void value_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionalText>("value");
        // Section and key are passed as Latin-1 C strings; the value stays optional, so a
        // std::nullopt row expects the entry to be missing.
        const auto row = [](const char* name, const QByteArray& file, const char* section, const char* key,
                            OptionalText value) {
            QTest::newRow(name) << file << QString::fromLatin1(section) << QString::fromLatin1(key) << value;
        };
        row("CRLF file", WindowsFile, "MyIP", "MyIpAddress", QStringLiteral("10.0.0.5"));
        row("blanks around key and value removed", WindowsFile, "MyIP", "TimeToLive", QStringLiteral("64"));
        row("names without regard to case", WindowsFile, "SNMP", "contact", QStringLiteral("Night shift = team B"));
        // Contact appears twice in [snmp]; the first line's value is expected, so the later line
        // is never returned.
        row("first key of a name wins", WindowsFile, "snmp", "Contact", QStringLiteral("Night shift = team B"));
        // QString() here is a present value, unlike std::nullopt, so the empty entry must actually
        // be found.
        row("present but empty", WindowsFile, "SNMP", "Name", QString());
        row("quotes are part of the value", WindowsFile, "SNMP", "Location", QStringLiteral("\"Hall 2\""));
        // TypeOfService exists only in the second [MyIP] section and is expected missing, because
        // lookup stops at the first section of a name.
        row("only the first section of a name is read", WindowsFile, "MyIP", "TypeOfService", std::nullopt);
        row("missing key", WindowsFile, "MyIP", "MySubnetMask", std::nullopt);
        row("missing section", WindowsFile, "Traps", "SendTraps", std::nullopt);
        row("comment is no key", WindowsFile, "MyIP", "; written on Windows", std::nullopt);
        row("LF file", "[A]\nk=v\n", "A", "k", QStringLiteral("v"));
        row("no line end at the end", "[A]\r\nk=v", "A", "k", QStringLiteral("v"));
        // A key above the first header belongs to no section, so looking it up under [A] finds
        // nothing.
        row("key before any section", "k=v\n[A]\nj=w\n", "A", "k", std::nullopt);
        row("section name with blanks", "[ Traps ]\nSendTraps=1\n", "Traps", "SendTraps", QStringLiteral("1"));
        row("UTF-8 file", "[SNMP]\nLocation=Z\xC3\xBCrich\n", "SNMP", "Location", QStringLiteral("Zürich"));
        row("Latin-1 file", "[SNMP]\nLocation=Z\xFCrich\n", "SNMP", "Location", QStringLiteral("Zürich"));
        // The file has one Latin-1 line and one UTF-8 line. Reading j correctly shows that a
        // single line that is not UTF-8 does not make the whole file decode as Latin-1.
        row("a file edited on both systems", "[A]\nk=Z\xFCrich\nj=Z\xC3\xBCrich\n", "A", "j", QStringLiteral("Zürich"));
        row("UTF-8 with byte order mark", "\xEF\xBB\xBF[A]\nk=\xC3\xA9\n", "A", "k", QStringLiteral("é"));
        row("empty file", "", "A", "k", std::nullopt);
        // The extra CR before the line end is dropped from the value, and the empty line after it
        // does not end the section.
        row("CRs before a line end", "[A]\nk=v\r\r\n\nj=w\n", "A", "k", QStringLiteral("v"));
    }
    void value()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(OptionalText, value);
        // A fresh TProfileText parses each row; comparing optionals checks presence as well as
        // text.
        QCOMPARE(TProfileText(file).Value(section, key), value);
    }

    void setValue_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        const auto row = [](const char* name, const QByteArray& before, const char* section, const char* key,
                            const QString& value, const QByteArray& after) {
            QTest::newRow(name) << before << QString::fromLatin1(section) << QString::fromLatin1(key) << value << after;
        };
        // An empty file has no line end to copy, so CRLF is used.
        row("new file gets CRLF", "", "MyIP", "MyIpAddress", QStringLiteral("1.2.3.4"), "[MyIP]\r\nMyIpAddress=1.2.3.4\r\n");
        // The key is matched without regard to case but rewritten in the spelling passed to
        // SetValue, with its blanks removed. The comment line and the other entry stay byte for
        // byte.
        row("replaces in place, keeps CRLF and the rest", "; c\r\n[A]\r\nK = old\r\nJ=j\r\n", "a", "k",
            QStringLiteral("new"), "; c\r\n[A]\r\nk=new\r\nJ=j\r\n");
        row("keeps LF", "[A]\nk=1\n", "A", "k", QStringLiteral("2"), "[A]\nk=2\n");
        // A new key goes right after the last entry of its section, before the blank line that
        // separates it from the next section.
        row("adds a key after the section's last entry", "[A]\r\nk=1\r\n\r\n[B]\r\nx=1\r\n", "A", "j",
            QStringLiteral("2"), "[A]\r\nk=1\r\nj=2\r\n\r\n[B]\r\nx=1\r\n");
        // A new section at the end is set off by an empty line and uses the file's LF ends.
        row("adds a section at the end", "[A]\nk=1\n", "B", "j", QStringLiteral("2"), "[A]\nk=1\n\n[B]\nj=2\n");
        row("empty value", "", "Traps", "TrapAddr4", QString(), "[Traps]\r\nTrapAddr4=\r\n");
        // Each CR and each LF in a value becomes a blank, so a value can never open a new line or
        // a section header. CRLF gives two blanks and a lone LF gives one.
        row("line breaks become blanks", "", "SNMP", "Contact", QStringLiteral("a\r\n[Evil]\nb"),
            "[SNMP]\r\nContact=a  [Evil] b\r\n");
        // The added entry is encoded the way the file already is, so no second encoding enters it.
        row("Latin-1 file stays Latin-1", "[A]\nk=\xFC\n", "A", "j", QStringLiteral("é"), "[A]\nk=\xFC\nj=\xE9\n");
        row("UTF-8 file stays UTF-8", "[A]\nk=\xC3\xBC\n", "A", "j", QStringLiteral("é"), "[A]\nk=\xC3\xBC\nj=\xC3\xA9\n");
        // The file's first line end is a lone LF, so every line is rewritten with LF and the stray
        // CR on the TrapAddr1 line is dropped.
        row("mixed line ends: the file's first one is kept, stray CRs go",
            "\n[Traps]\r\nTrapAddr1=.0.7\r\r\n\nSendTraps=1\r\n", "Traps", "SendTraps", QStringLiteral("0"),
            "\n[Traps]\nTrapAddr1=.0.7\n\nSendTraps=0\n");
        row("byte order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", QStringLiteral("2"), "\xEF\xBB\xBF[A]\nk=2\n");
    }
    void setValue()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        TProfileText text(before);
        text.SetValue(section, key, value);
        // Bytes returns the whole text as it would be saved.
        QCOMPARE(text.Bytes(), after);
    }

    // Writing one entry must not change how another reads, neither in memory
    // nor from the bytes written.
    void setValue_leavesTheOtherEntriesAsTheyRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("neighbour");
        // The SendTraps line holds the only byte that is not UTF-8. Once that line is rewritten as
        // 1, the rest would pass as UTF-8, and TrapAddr1 must still read as before.
        QTest::newRow("the written line held the only byte that is not UTF-8")
            << QByteArray("[Traps]\r\nTrapAddr1=\xCE\xBA\r\nSendTraps=\x9F\r\n") << QStringLiteral("κ");
        QTest::newRow("Latin-1 line in a file with a byte order mark")
            << QByteArray("\xEF\xBB\xBF[Traps]\nTrapAddr1=Z\xFCrich\nSendTraps=0\n") << QStringLiteral("Zürich");
        // A byte order mark in the middle of a value stays a character of that value and is not
        // taken for a file mark.
        QTest::newRow("byte order mark inside a line")
            << QByteArray("[Traps]\nTrapAddr1=\xEF\xBB\xBFx\nSendTraps=0\n") << QStringLiteral("\uFEFFx");
    }
    void setValue_leavesTheOtherEntriesAsTheyRead()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, neighbour);
        const QString section = QStringLiteral("Traps");
        const QString key = QStringLiteral("TrapAddr1");
        TProfileText text(file);
        // Checked three times: before the write, in memory after it, and after parsing the written
        // bytes again. Neither form may change how the neighbour decodes.
        QCOMPARE(text.Value(section, key), neighbour);
        text.SetValue(section, QStringLiteral("SendTraps"), QStringLiteral("1"));
        QCOMPARE(text.Value(section, key), neighbour);
        QCOMPARE(TProfileText(text.Bytes()).Value(section, key), neighbour);
    }

    void unknownLinesSurviveAWrite()
    {
        // The lines a parser cannot read as headers or entries are text without '=', an entry with
        // an empty key, a header with no closing bracket, and control bytes. The unclosed header
        // still opens a section, as the lookup of k under it shows.
        TProfileText text("garbage without equals\r\n[A]\r\n=no key\r\n[unclosed\r\nk=1\r\n\x01\x02\r\n");
        QCOMPARE(text.Value(QStringLiteral("unclosed"), QStringLiteral("k")), QStringLiteral("1"));
        text.SetValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
        // k=2 goes after "=no key", which therefore counts as the last line of [A]; every other
        // byte is unchanged.
        QCOMPARE(text.Bytes(), QByteArray("garbage without equals\r\n[A]\r\n=no key\r\nk=2\r\n[unclosed\r\nk=1\r\n\x01\x02\r\n"));
    }

    void execute_readsDefaultsAndWritesEntries()
    {
        QTemporaryDir dir;
        TProfile ini;
        ini.IniFileName = dir.filePath(QStringLiteral("new.cfg"));
        QVERIFY(ini.Load()); // no file: no entries
        ini.Category = QStringLiteral("SNMP");
        ini.KeyName = QStringLiteral("Name");
        ini.DefaultValue = QStringLiteral("Name");
        // With no stored entry, a read falls back to DefaultValue and still succeeds.
        QVERIFY(ini.Execute());
        QCOMPARE(ini.DataString, QStringLiteral("Name"));
        ini.DefaultValue.clear();
        // With an empty default, a missing entry is an error: Execute returns false, sets Error
        // and clears DataString.
        QVERIFY(!ini.Execute());
        QVERIFY(ini.Error);
        QCOMPARE(ini.DataString, QString());

        ini.Action = paWrite;
        // A 300-character value is accepted on write; the reader below gets it cut to
        // MaxValueLength.
        ini.DataString = QString(300, QLatin1Char('n'));
        QVERIFY(ini.Execute());
        QVERIFY(!ini.Error);
        ini.KeyName = QStringLiteral("Contact");
        ini.DataString = QStringLiteral("Night shift");
        QVERIFY(ini.Execute());
        QVERIFY(!QFile::exists(ini.IniFileName)); // nothing written before Save
        QVERIFY(ini.Save());

        TProfile reader;
        reader.IniFileName = ini.IniFileName;
        QVERIFY(reader.Load());
        // The lower-case category finds the section that was written as SNMP.
        reader.Category = QStringLiteral("snmp");
        reader.KeyName = QStringLiteral("Name");
        QVERIFY(reader.Execute());
        QCOMPARE(reader.DataString, QString(TProfile::MaxValueLength, QLatin1Char('n'))); // read as far as 255
        reader.KeyName = QStringLiteral("Contact");
        QVERIFY(reader.Execute());
        QCOMPARE(reader.DataString, QStringLiteral("Night shift"));
    }

    void execute_refusesWhatCannotBeAnEntry_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("no file name") << QString() << QStringLiteral("A") << QStringLiteral("k");
        QTest::newRow("no section") << QStringLiteral("x.cfg") << QString() << QStringLiteral("k");
        // A key of only a blank counts as no key, since blanks around names are stripped.
        QTest::newRow("no key") << QStringLiteral("x.cfg") << QStringLiteral("A") << QStringLiteral(" ");
        QTest::newRow("equals in key") << QStringLiteral("x.cfg") << QStringLiteral("A") << QStringLiteral("a=b");
        QTest::newRow("bracket in section") << QStringLiteral("x.cfg") << QStringLiteral("A]") << QStringLiteral("k");
        QTest::newRow("line break in key") << QStringLiteral("x.cfg") << QStringLiteral("A") << QStringLiteral("k\nj");
    }
    void execute_refusesWhatCannotBeAnEntry()
    {
        QFETCH(QString, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QTemporaryDir dir;
        // Both actions must refuse the same unusable names. The final check that the folder is
        // empty proves a refused write creates no file.
        for (const TProfileAction action : {paRead, paWrite}) {
            TProfile ini;
            // An empty name stays empty instead of becoming a path inside the folder, and then
            // Load is expected to fail.
            ini.IniFileName = file.isEmpty() ? file : dir.filePath(file);
            QCOMPARE(ini.Load(), !file.isEmpty());
            ini.Category = section;
            ini.KeyName = key;
            ini.DefaultValue = QStringLiteral("default");
            ini.DataString = QStringLiteral("value");
            ini.Action = action;
            QVERIFY(!ini.Execute());
            QVERIFY(ini.Error);
        }
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void loadOrSaveFailure_isReportedAndLeavesTheFile_data()
    {
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("loads");
        // A file in a missing folder loads as empty and fails only at Save. A name that is a
        // folder, or a file over MaxFileSize, fails at Load.
        QTest::newRow("folder missing") << QStringLiteral("missing/x.cfg") << true;
        QTest::newRow("name is a folder") << QStringLiteral("folder") << false;
        QTest::newRow("file too large") << QStringLiteral("large.cfg") << false;
    }
    void loadOrSaveFailure_isReportedAndLeavesTheFile()
    {
        QFETCH(QString, problem);
        QFETCH(bool, loads);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        QFile large(dir.filePath(QStringLiteral("large.cfg")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        // One byte over the limit. The file is created for every row, so the last check can
        // confirm that no failure path rewrote or truncated it.
        large.write(QByteArray(TProfile::MaxFileSize + 1, 'x'));
        large.close();
        TProfile ini;
        ini.IniFileName = dir.filePath(problem);
        QCOMPARE(ini.Load(), loads);
        if (loads) {
            ini.Category = QStringLiteral("A");
            ini.KeyName = QStringLiteral("k");
            ini.Action = paWrite;
            QVERIFY(ini.Execute());
            // Execute only changes memory, so it succeeds, and the failure shows at Save.
            QVERIFY(!ini.Save());
        }
        // Every failure path leaves a message in ErrorText.
        QVERIFY(!ini.ErrorText.isEmpty());
        QCOMPARE(QFileInfo(large).size(), TProfile::MaxFileSize + 1);
    }
};

QTEST_APPLESS_MAIN(TestProfile)
#include "tst_profile.moc"
