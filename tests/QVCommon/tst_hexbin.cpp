/*
 * Tests THexBin. BinToHex writes each byte as two upper-case digits separated by single blanks.
 * HexToBin reads back any text by taking only the ASCII hex digits, pairing them in order and
 * ignoring everything else.
 */
#include "HexBin.h"

#include <QTest>

// Hex text conversions as the configurator uses them for agent messages.
class TestHexBin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void binToHex_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("one byte") << QByteArray("\x0A", 1) << QStringLiteral("0A");
        QTest::newRow("pairs separated by one blank") << QByteArray("\x01\xAB\xFF", 3) << QStringLiteral("01 AB FF");
    }
    void binToHex()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, hex);
        QCOMPARE(THexBin::BinToHex(bytes), hex);
    }

    void hexToBin_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("mixed case") << QStringLiteral("01 ab FF") << QByteArray("\x01\xAB\xFF", 3);
        // The x is skipped, leaving 0, 1 and F: 0 and 1 make 0x01, and the lone F is dropped.
        QTest::newRow("x skipped, odd digit dropped") << QStringLiteral("0x1F") << QByteArray("\x01", 1);
        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("no digits") << QStringLiteral("xyz, -+\n") << QByteArray();
        // Pairs form across separators: E and C, split by a dash, still make EC.
        QTest::newRow("line breaks and punctuation") << QStringLiteral("B7\r\n07;E-C") << QByteArray("\xB7\x07\xEC", 3);
        // The Arabic-Indic digit is not a hex digit, so 4 and 5 pair across the blank.
        QTest::newRow("non-Latin digits ignored") << QStringLiteral("٣4 5") << QByteArray("\x45", 1);
    }
    void hexToBin()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(THexBin::HexToBin(text), bytes);
    }

    void roundTrip_allByteValues()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(static_cast<char>(i));
        QCOMPARE(THexBin::HexToBin(THexBin::BinToHex(all)), all);
    }
};

QTEST_APPLESS_MAIN(TestHexBin)
#include "tst_hexbin.moc"
