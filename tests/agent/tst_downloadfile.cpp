/*
 * Checks the download file reader and writer. Files built by BuildDownloadFile from test images
 * are read back by TDownloadFile::Read and compared field by field. Hand-altered copies of one
 * good file must each give the listed fault code. The writer must throw EDownloadImage for any
 * image no file can hold. Every image here is made with the one key below, so the scrambled bytes
 * in the known-answer test stay fixed.
 */
#include "AgentTestFiles.h"
#include "DownloadFile.h"

#include <QTest>

namespace {

// Handed to every test image in this file. scrambling_knownAnswer compares the 37 bytes at
// KeyOffset with it, and the writer test expects a key one byte shorter to be refused.
const QByteArray Key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!";

// Kind 1 and unscrambled unless told otherwise, always with Key.
TDownloadImage Image(int size, int kind = 1, bool scrambled = false)
{
    return TestImage(size, kind, scrambled, Key);
}

// Rebuilds the image as the reader split it, by joining the Data of each record from
// FirstImageRecord through LastRecord. builtFile_readsBack compares the result with the original
// image.
QByteArray Join(const TDownloadFile& file)
{
    QByteArray image;
    for (int record = TDownloadFile::FirstImageRecord; record <= file.LastRecord(); ++record)
        image += file.Records[record].Data;
    return image;
}

// Offset of byte n of record r.
qsizetype At(int record, int offset)
{
    // The record is widened before the multiplication, so the product is computed as a qsizetype.
    return static_cast<qsizetype>(record) * TDownloadFile::RecordSize + offset;
}

void Flip(QByteArray& bytes, qsizetype offset)
{
    // XOR with 0x01 flips the lowest bit, so the byte always differs from before. One changed bit
    // is enough to trip the checksum.
    bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
}

} // namespace

// Download files: what the check accepts and refuses, and files built by the
// writer reading back in both kinds, scrambled or not.
class TestDownloadFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void builtFile_readsBack_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("scrambled");
        QTest::addColumn<int>("lastRecord");
        // lastRecord follows from 210 data bytes per record, with the image starting at record 3.
        // For example, 1000 bytes need 5 records (210 × 4 = 840, then 160 more), which are records
        // 3 to 7.
        QTest::newRow("one record, mode A") << 100 << 1 << false << 3;
        QTest::newRow("one record, mode B, scrambled") << 210 << 2 << true << 3;
        QTest::newRow("partial last record, scrambled") << 1000 << 1 << true << 7;
        QTest::newRow("largest image") << (TDownloadFile::MaxRecords - 3) * 210 << 2 << true << TDownloadFile::MaxRecords - 1;
    }
    void builtFile_readsBack()
    {
        QFETCH(int, size);
        QFETCH(int, kind);
        QFETCH(bool, scrambled);
        QFETCH(int, lastRecord);
        const TDownloadImage image = Image(size, kind, scrambled);
        TDownloadFile file;
        QCOMPARE(file.Read(BuildDownloadFile(image)), dfNone);
        QCOMPARE(file.Mode, kind == 1 ? dmA : dmB);
        QCOMPARE(file.Id, image.Id);
        QCOMPARE(file.SoftwareVersion, QStringLiteral("Agent 3.14"));
        QCOMPARE(file.HardwareVersion, QStringLiteral("Board C"));
        QCOMPARE(file.LastRecord(), lastRecord);
        QCOMPARE(file.StartAddress, 0x00400000u);
        QCOMPARE(file.EndAddress, 0x00400000u + static_cast<quint32>(size) - 1);
        // With a fourth image-side record (index 4), that record starts 210 bytes past the start
        // address. A one-record image has only record 3, which starts at the start address itself.
        QCOMPARE(file.Records[4 <= lastRecord ? 4 : 3].Address, 0x00400000u + (lastRecord >= 4 ? 210u : 0u));
        QCOMPARE(Join(file), image.Image);
    }

    void scrambling_knownAnswer()
    {
        // The identifier 01 02 03 scrambled with this key: each byte plus the
        // key read from its end plus the generator's draws 34, 27, 144.
        const QByteArray bytes = BuildDownloadFile(Image(10, 1, true));
        QCOMPARE(bytes.mid(TDownloadFile::IdOffset, 3), QByteArray("\x44\x56\xCB", 3));
        QCOMPARE(bytes.mid(TDownloadFile::KeyOffset, 37), Key);
        QCOMPARE(bytes[TDownloadFile::ScrambledOffset], '\1');
        // Unscrambled, the identifier stands in clear.
        QCOMPARE(BuildDownloadFile(Image(10)).mid(TDownloadFile::IdOffset, 3), QByteArray("\x01\x02\x03", 3));
    }

    void faults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("fault");
        // The 300-byte image fills record 3 with 210 bytes and record 4 with 90, so offset 215 of
        // record 4 lies beyond that record's length.
        const QByteArray good = BuildDownloadFile(Image(300));
        const auto changed = [&good](auto change) {
            QByteArray bytes = good;
            change(bytes);
            return bytes;
        };
        QTest::newRow("good") << good << int(dfNone);
        QTest::newRow("trailing part ignored") << good + QByteArray(215, '\x55') << int(dfNone);
        QTest::newRow("header TD2") << changed([](QByteArray& b) { b[2] = '2'; }) << int(dfFormat);
        QTest::newRow("header one blank only") << changed([](QByteArray& b) { b[5] = 'x'; }) << int(dfFormat);
        // Three whole records plus part of a fourth are too short for a file.
        QTest::newRow("three records") << good.left(3 * TDownloadFile::RecordSize + 200) << int(dfFormat);
        QTest::newRow("empty") << QByteArray() << int(dfFormat);
        QTest::newRow("kind 3") << changed([](QByteArray& b) { b[TDownloadFile::KindOffset] = 3; }) << int(dfKind);
        // Both a bad kind and a flipped data byte are present. dfKind is expected, so the kind is
        // checked before the checksum.
        QTest::newRow("kind 0 before checksum") << changed([](QByteArray& b) {
            b[TDownloadFile::KindOffset] = 0;
            Flip(b, At(3, 10));
        }) << int(dfKind);
        QTest::newRow("data byte changed") << changed([](QByteArray& b) { Flip(b, At(3, 6)); }) << int(dfChecksum);
        // The bytes past a record's length are still summed.
        QTest::newRow("byte beyond the length changed") << changed([](QByteArray& b) { Flip(b, At(4, 215)); })
                                                        << int(dfChecksum);
        QTest::newRow("identifier changed") << changed([](QByteArray& b) { Flip(b, TDownloadFile::IdOffset); })
                                            << int(dfChecksum);
        QTest::newRow("checksum byte changed") << changed([](QByteArray& b) { Flip(b, TDownloadFile::ChecksumOffset); })
                                               << int(dfChecksum);
        // The first four bytes of a record are its address, which the checksum leaves out.
        QTest::newRow("address not summed") << changed([](QByteArray& b) { Flip(b, At(3, 0)); }) << int(dfNone);
        QTest::newRow("software marker missing") << changed([](QByteArray& b) { b[At(1, 0)] = 0; }) << int(dfFormat);
        QTest::newRow("hardware marker swapped") << changed([](QByteArray& b) { b.replace(At(2, 0), 4, "\x0D\x0A\x0C\x1A"); })
                                                 << int(dfFormat);
        // A record's length byte above 210 is a format fault.
        QTest::newRow("length above 210") << changed([](QByteArray& b) { b[At(3, 4)] = static_cast<char>(211); })
                                          << int(dfFormat);
        // Addresses are not summed, so a changed address keeps the checksum.
        QTest::newRow("last record reaches the end of the address space")
            << changed([](QByteArray& b) { b.replace(At(4, 0), 4, QByteArray("\xA6\xFF\xFF\xFF", 4)); }) << int(dfNone);
        // An address from which record 3's data would run past the end of the address space.
        QTest::newRow("record runs past the end of the address space")
            << changed([](QByteArray& b) { b.replace(At(3, 0), 4, QByteArray("\x2F\xFF\xFF\xFF", 4)); }) << int(dfFormat);
        // Whole extra records, enough to exceed MaxRecords, give dfTooLarge rather than a format
        // fault.
        QTest::newRow("too many records") << good + QByteArray(TDownloadFile::MaxRecords * TDownloadFile::RecordSize, 0)
                                          << int(dfTooLarge);
    }
    void faults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, fault);
        TDownloadFile file;
        QCOMPARE(int(file.Read(bytes)), fault);
    }

    // Scrambling does not hide a change: a flipped bit in a scrambled mode B file still gives
    // dfChecksum.
    void scrambledFile_changedByteFailsItsChecksum()
    {
        QByteArray bytes = BuildDownloadFile(Image(500, 2, true));
        Flip(bytes, At(5, 100));
        TDownloadFile file;
        QCOMPARE(file.Read(bytes), dfChecksum);
    }

    void writer_refusesWhatNoFileCanHold_data()
    {
        QTest::addColumn<int>("field");
        QTest::newRow("empty image") << 0;
        QTest::newRow("image too large") << 1;
        QTest::newRow("kind 3") << 2;
        QTest::newRow("short key") << 3;
        QTest::newRow("long identifier") << 4;
        QTest::newRow("long version text") << 5;
        QTest::newRow("image past the end of the address space") << 6;
    }
    // Each row spoils exactly one property of an otherwise valid 10-byte image.
    void writer_refusesWhatNoFileCanHold()
    {
        QFETCH(int, field);
        TDownloadImage image = Image(10);
        switch (field) {
        case 0: image.Image.clear(); break;
        // One byte more than MaxRecords - 3 full records of 210 bytes can hold.
        case 1: image.Image = QByteArray((TDownloadFile::MaxRecords - 3) * 210 + 1, 'x'); break;
        case 2: image.Kind = 3; break;
        case 3: image.Key.chop(1); break;
        case 4: image.Id += 'x'; break;
        case 5: image.HardwareVersion = QByteArray(211, 'h'); break;
        default: image.Address = 0xFFFFFFFFu - 8; break; // 10 bytes from here wrap
        }
        QVERIFY_THROWS_EXCEPTION(EDownloadImage, BuildDownloadFile(image));
    }
};

// No application object is needed: these tests only build and parse byte arrays.
QTEST_APPLESS_MAIN(TestDownloadFile)
#include "tst_downloadfile.moc"
