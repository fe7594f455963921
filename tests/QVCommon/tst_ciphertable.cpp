/*
 * Tests loading of the cipher's 256-entry permutation table: the built-in default, parsing text
 * with its exact error messages, and InstallConfigured choosing between an environment variable
 * and a given file. Parse reports faults by throwing ECipherTable. InstallConfigured returns them
 * as text, where an empty string means success.
 */
#include "CipherTable.h"
#include "Crypter.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray IdentityText(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i) + (i % 16 == 15 ? "\n" : " ");
    return text;
}

} // namespace

// Loading the cipher's permutation table from text files.
class TestCipherTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void defaultTable_isNonTrivialPermutation()
    {
        const TCipherTable& table = TCipherTable::Default();
        QSet<int> seen;
        int fixedPoints = 0;
        for (int i = 0; i < 256; ++i) {
            seen.insert(table[i]);
            fixedPoints += table[i] == i;
        }
        QCOMPARE(seen.size(), 256);
        // Besides being a permutation of 256 distinct values, the default must move almost every
        // byte: fewer than 8 entries may map to themselves.
        QVERIFY(fixedPoints < 8);
    }

    void parse_acceptsDecimalHexAndComments()
    {
        // Covers a comment line, an indented comment, both hex prefix cases, and tab and CRLF as
        // separators. The loop below fills the rest of the identity table.
        QByteArray text = "# a comment line\n   # indented comment\n0x00 0X01 2\t3\r\n";
        for (int i = 4; i < 256; ++i)
            text += QByteArray::number(i) + ' ';
        const TCipherTable table = TCipherTable::Parse(text, QStringLiteral("t.txt"));
        for (int i = 0; i < 256; ++i)
            QCOMPARE(int(table[i]), i);
    }

    void parse_refusesBrokenFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("fault");
        QTest::newRow("too few") << IdentityText(255) << QStringLiteral("255 numbers instead of 256");
        QTest::newRow("too many") << IdentityText(256) + "7" << QStringLiteral("line 17: more than 256 numbers");
        QTest::newRow("duplicate") << IdentityText(255) + "5"
                                   << QStringLiteral("line 16: 5 appears twice (first on line 1)");
        QTest::newRow("out of range") << QByteArray("256") << QStringLiteral("line 1: \"256\" is not a number from 0 to 255");
        QTest::newRow("word") << QByteArray("1 two") << QStringLiteral("line 1: \"two\" is not a number from 0 to 255");
        QTest::newRow("bare prefix") << QByteArray("0x") << QStringLiteral("line 1: \"0x\" is not a number from 0 to 255");
        QTest::newRow("double prefix") << QByteArray("0x0x1F") << QStringLiteral("line 1: \"0x0x1F\" is not a number from 0 to 255");
        QTest::newRow("sign") << QByteArray("+1") << QStringLiteral("line 1: \"+1\" is not a number from 0 to 255");
        QTest::newRow("negative") << QByteArray("-1") << QStringLiteral("line 1: \"-1\" is not a number from 0 to 255");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("0 numbers instead of 256");
    }
    void parse_refusesBrokenFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, fault);
        try {
            TCipherTable::Parse(text, QStringLiteral("/etc/zentrel/table.txt"));
            QFAIL("accepted");
        } catch (const ECipherTable& e) {
            QCOMPARE(e.Message(), QStringLiteral("Cipher table /etc/zentrel/table.txt: ") + fault);
        }
    }

    void installConfigured_environmentBeforeSetting_brokenKeepsDefault()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("good.txt"));
        const QString bad = dir.filePath(QStringLiteral("bad.txt"));
        QByteArray reversed;
        for (int i = 255; i >= 0; --i)
            reversed += QByteArray::number(i) + ' ';
        {
            QFile file(good);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(reversed);
        }
        {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("1 2 3");
        }

        QVERIFY(TCipherTable::InstallConfigured(good).isEmpty());
        QCOMPARE(int(TCipherTable::Current()[0]), 255);
        TCrypter crypter; // takes the table in force
        crypter.Action = crDecrypt;
        crypter.KeyType = 1;
        // Deciphering with an empty key fills the key from the start of the table, so its first
        // byte shows that the reversed table is in force.
        crypter.Execute();
        QCOMPARE(quint8(crypter.KeyStr[0]), quint8(255));

        // The environment variable is read ahead of the argument: good is passed, yet the bad file
        // named in the variable is the one loaded and refused.
        qputenv("ZENTREL_CIPHER_TABLE", bad.toLocal8Bit());
        const QString fault = TCipherTable::InstallConfigured(good);
        qunsetenv("ZENTREL_CIPHER_TABLE");
        QVERIFY(fault.contains(bad));
        QVERIFY(fault.contains(QStringLiteral("3 numbers instead of 256")));
        // A broken table does not leave the previous reversed one in force; entry 0 matches the
        // default again.
        QCOMPARE(TCipherTable::Current()[0], TCipherTable::Default()[0]);

        QVERIFY(TCipherTable::InstallConfigured(dir.filePath(QStringLiteral("missing.txt"))).contains(QStringLiteral("missing.txt")));
        // An empty name, with no variable set, installs nothing and reports no fault.
        QVERIFY(TCipherTable::InstallConfigured(QString()).isEmpty());
        QCOMPARE(TCipherTable::Current()[0], TCipherTable::Default()[0]);
    }
};

QTEST_APPLESS_MAIN(TestCipherTable)
#include "tst_ciphertable.moc"
