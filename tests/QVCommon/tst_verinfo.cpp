/*
 * Checks TVerInfoRes, which reads version information from a text file holding a VarFileInfo
 * translation line and a root line "\=" that carries the fixed information block as hex.
 * FixedBlock builds that block as thirteen little-endian 32-bit words, and Write puts each file
 * into a temporary directory. The tests read file and product versions and flag names, and check
 * which error each missing or broken input raises.
 */
#include "HexBin.h"
#include "VerInfo.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// A fixed information block with the given versions and flags.
QString FixedBlock(quint32 fileMS, quint32 fileLS, quint32 productMS, quint32 productLS, quint32 mask,
                   quint32 flags, int bytes = 52)
{
    const quint32 words[13] = {0xFEEF04BD, 0x10000, fileMS, fileLS, productMS, productLS, mask, flags,
                               0x40004,    1,       0,      0,      0};
    // Every word is written below, so no byte stays uninitialised; bytes then cuts the hex text
    // shorter, for example to 51 bytes to leave the block one byte short.
    QByteArray block(52, Qt::Uninitialized);
    for (int i = 0; i < 13; ++i)
        qToLittleEndian(words[i], block.data() + 4 * i);
    return THexBin::BinToHex(block.left(bytes));
}

} // namespace

// Reading the version information built into the programs.
class TestVerInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void productAndFileVersion_readSeparately()
    {
        const TVerInfoRes info(Write("v.ver", QStringLiteral("\\VarFileInfo\\Translation=09 04 E4 04\n\\=") +
                                                  FixedBlock(0x00020001, 0x00030004, 0x00050006, 0x00070008, 0x3F, 0)));
        // Each 32-bit word gives two parts, high 16 bits first, so 0x00020001 gives 2.1 and
        // 0x00030004 gives 3.4.
        QCOMPARE(info.FileVersion(), QStringLiteral("2.1.3.4"));
        QCOMPARE(info.ProductVersion(), QStringLiteral("5.6.7.8"));
        QVERIFY(info.Flags().isEmpty());
    }

    void flags_inFixedOrder_onlyWhereMaskAllows_data()
    {
        QTest::addColumn<uint>("mask");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QStringList>("names");
        // 0x09 sets bits 0 and 3, and 0x2B adds bits 1 and 5; the names always come in one fixed
        // order whatever the bits. With mask 0x01 only bit 0 can show, and 0x0A has it clear, so
        // nothing is listed.
        QTest::newRow("private and debug") << 0x3Fu << 0x09u << QStringList{QStringLiteral("Private build"), QStringLiteral("Debug")};
        QTest::newRow("all") << 0x3Fu << 0x2Bu
                             << QStringList{QStringLiteral("Pre-release"), QStringLiteral("Private build"),
                                            QStringLiteral("Special build"), QStringLiteral("Debug")};
        QTest::newRow("masked out") << 0x01u << 0x0Au << QStringList{};
    }
    void flags_inFixedOrder_onlyWhereMaskAllows()
    {
        QFETCH(uint, mask);
        QFETCH(uint, flags);
        QFETCH(QStringList, names);
        const TVerInfoRes info(Write("f.ver", QStringLiteral("\\VarFileInfo\\Translation=09 04 E4 04\n\\=") + FixedBlock(0, 0, 0, 0, mask, flags)));
        QCOMPARE(info.Flags(), names);
    }

    void missingOrBrokenInformation_raisesItsError()
    {
        ExpectError<ENoVerInfoError>(dir.filePath(QStringLiteral("absent.ver")), "No Version Info Available.");
        ExpectError<ENoVerInfoError>(Write("empty.ver", QString()), "No Version Info Available.");
        // A directory path gives EVerInfoError, while an absent path gives ENoVerInfoError.
        ExpectError<EVerInfoError>(dir.path(), "Cannot obtain version info.");
        ExpectError<EVerInfoError>(Write("nolang.ver", QStringLiteral("\\=") + FixedBlock(0, 0, 0, 0, 0, 0)), "No language info.");
        ExpectError<eNoFixeVerInfo>(Write("nofixed.ver", QStringLiteral("\\VarFileInfo\\Translation=09 04 E4 04\n")), "No fixed file info");
        // A 51-byte block, one short of 52, counts as no fixed information.
        ExpectError<eNoFixeVerInfo>(Write("short.ver", QStringLiteral("\\VarFileInfo\\Translation=09 04 E4 04\n\\=") +
                                                           FixedBlock(0, 0, 0, 0, 0, 0, 51)),
                                    "No fixed file info");
    }

private:
    QString Write(const char* name, const QString& text)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile file(path);
        // The path is returned whether or not the write succeeded.
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8());
        return path;
    }

    template <class E>
    void ExpectError(const QString& path, const char* message)
    {
        // Only E is caught; any other exception type escapes to the test framework, and a
        // construction that succeeds fails the test with the path in the message.
        try {
            TVerInfoRes info(path);
            QFAIL(qPrintable(path + QStringLiteral(" was accepted")));
        } catch (const E& e) {
            QCOMPARE(e.Message(), QString::fromLatin1(message));
        }
    }

    QTemporaryDir dir;
};

QTEST_APPLESS_MAIN(TestVerInfo)
#include "tst_verinfo.moc"
