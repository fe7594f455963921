#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The scrambling of download files: each byte is shifted by a key byte (the
// 37-byte key used from its end backwards, cyclically) and by a draw of a
// fixed linear congruential generator.
class TDownloadScrambler {
public:
    static constexpr int KeyLength = 37;

    // key: KeyLength bytes.
    explicit TDownloadScrambler(const QByteArray& key);

    quint8 Scramble(quint8 byte);
    quint8 Descramble(quint8 byte);

private:
    // The key byte and the draw (0..199) for the next byte.
    int NextShift();

    QByteArray FKey;
    int FKeyPosition = KeyLength + 1;
    quint32 FSeed = 241593;
};

// The kind of a download file selects the agent commands used to send it.
enum TDownloadMode { dmA, dmB };

// Why a download file was refused.
enum TDownloadFileFault {
    dfNone,
    dfFormat, // no "TD1" header, fewer than 4 records, a missing text marker or a length above 210
    dfKind, // file kind neither 1 nor 2
    dfChecksum,
    dfTooLarge, // more than MaxRecords records
};

// One data record: where its bytes go in the agent's memory.
struct TDownloadRecord {
    quint32 Address = 0;
    QByteArray Data; // at most MaxData bytes
};

// A download file: fixed 216-byte records, record 0 the header, records 1
// and 2 the software and hardware version texts, records 3 on the image.
// Integers are little-endian; a trailing part shorter than a record is
// ignored.
class TDownloadFile {
public:
    static constexpr int RecordSize = 216;
    static constexpr int MaxRecords = 20001;
    static constexpr int MaxData = 210;
    static constexpr int DataOffset = 6;
    static constexpr int FirstImageRecord = 3;
    // Image records end at most here: address plus length.
    static constexpr quint64 AddressSpace = quint64{1} << 32;
    // Header offsets.
    static constexpr int ChecksumOffset = 165;
    static constexpr int KindOffset = 166;
    static constexpr int ScrambledOffset = 167;
    static constexpr int KeyOffset = 168;
    static constexpr int IdOffset = 205;
    // The first four bytes of records 1 and 2, in place of an address.
    static constexpr char SoftwareMarker[] = "\x0D\x0A\x0C\x1A";
    static constexpr char HardwareMarker[] = "\x0C\x1A\x0D\x0A";

    // Visits the bytes that scrambling and the checksum cover: the header's
    // from headerFrom to its end, then bytes 6 to 215 of every record from 1 on.
    template <typename Visit>
    static void ForEachCoveredByte(QByteArray& bytes, int headerFrom, Visit visit);

    // Checks the bytes of a download file (header, kind, descrambling,
    // checksum, text records) and takes its contents; on a fault the
    // contents are incomplete.
    TDownloadFileFault Read(const QByteArray& bytes);

    TDownloadMode Mode = dmA;
    QByteArray Id; // 3 bytes
    QString SoftwareVersion;
    QString HardwareVersion;
    quint32 StartAddress = 0; // of record 3
    quint32 EndAddress = 0; // of the last byte of the last record
    QList<TDownloadRecord> Records; // index = record number; 0 to 2 hold no image

    int LastRecord() const { return static_cast<int>(Records.size()) - 1; }
};

template <typename Visit>
void TDownloadFile::ForEachCoveredByte(QByteArray& bytes, int headerFrom, Visit visit)
{
    const qsizetype records = bytes.size() / RecordSize;
    for (int offset = headerFrom; offset < RecordSize; ++offset)
        visit(bytes[offset]);
    for (qsizetype base = RecordSize; base < records * RecordSize; base += RecordSize)
        for (int offset = DataOffset; offset < RecordSize; ++offset)
            visit(bytes[base + offset]);
}
