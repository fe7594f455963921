/*
 * Undoes the scrambling of download files and parses them into records. Read resets the object and
 * checks size, header text and kind. When the header's flag is 1 it descrambles the covered bytes,
 * then verifies the one-byte sum. It then splits every record into address and data and takes the
 * version texts and address range. The scrambler yields one shift per byte from the key and its
 * generator state, so bytes must be visited in ForEachCoveredByte's order.
 */
#include "DownloadFile.h"

#include "Exception.h"

#include <QtEndian>

TDownloadScrambler::TDownloadScrambler(const QByteArray& key)
    : FKey(key)
{
    Assert(key.size() == KeyLength, "Download key must be 37 bytes", "agent/DownloadFile");
}

int TDownloadScrambler::NextShift()
{
    // The position starts at 38, so the first shift uses key byte 36 and goes backwards; after
    // byte 0 it wraps to 37.
    if (--FKeyPosition < 1)
        FKeyPosition = KeyLength;
    FSeed = FSeed * 134775813u + 1u;
    const auto draw = static_cast<int>((static_cast<quint64>(FSeed) * 200u) >> 32);
    return static_cast<quint8>(FKey[FKeyPosition - 1]) + draw;
}

quint8 TDownloadScrambler::Scramble(quint8 byte)
{
    return static_cast<quint8>((byte + NextShift()) % 256);
}

quint8 TDownloadScrambler::Descramble(quint8 byte)
{
    // A shift is at most 255 + 199 = 454, so adding 512 keeps the sum non-negative. For example,
    // byte 10 with shift 300 scrambles to 310 % 256 = 54, and 54 + 512 - 300 = 266 % 256 gives 10
    // back.
    return static_cast<quint8>((byte + 512 - NextShift()) % 256);
}

namespace {

quint8 Byte(const QByteArray& bytes, qsizetype offset)
{
    return static_cast<quint8>(bytes[offset]);
}

bool HasMarker(const QByteArray& bytes, int record, const char* marker)
{
    return bytes.mid(static_cast<qsizetype>(record) * TDownloadFile::RecordSize, 4) == QByteArray(marker, 4);
}

} // namespace

TDownloadFileFault TDownloadFile::Read(const QByteArray& input)
{
    *this = TDownloadFile();
    const auto recordCount = input.size() / RecordSize;
    // The count is checked while still wide, before it is narrowed to int.
    if (recordCount > MaxRecords)
        return dfTooLarge;
    const int records = static_cast<int>(recordCount);
    if (!input.startsWith("TD1   ") || records < FirstImageRecord + 1)
        return dfFormat;
    QByteArray bytes = input.left(static_cast<qsizetype>(records) * RecordSize);
    const quint8 kind = Byte(bytes, KindOffset);
    if (kind != 1 && kind != 2)
        return dfKind;
    Mode = kind == 1 ? dmA : dmB;
    // Descrambling starts at IdOffset while the sum starts at KindOffset. Kind, flag and key are
    // therefore stored plain, and the sum is taken over the descrambled Id and data.
    if (Byte(bytes, ScrambledOffset) == 1) {
        TDownloadScrambler scrambler(bytes.mid(KeyOffset, TDownloadScrambler::KeyLength));
        ForEachCoveredByte(bytes, IdOffset,
                           [&scrambler](char& b) { b = static_cast<char>(scrambler.Descramble(static_cast<quint8>(b))); });
    }
    quint8 sum = 0;
    ForEachCoveredByte(bytes, KindOffset, [&sum](char& b) { sum = static_cast<quint8>(sum + static_cast<quint8>(b)); });
    if (sum != Byte(bytes, ChecksumOffset))
        return dfChecksum;
    Id = bytes.mid(IdOffset, 3);

    for (int record = 0; record < records; ++record) {
        const char* base = bytes.constData() + static_cast<qsizetype>(record) * RecordSize;
        const auto length = qFromLittleEndian<quint16>(base + 4);
        // The header record's length field is not checked because its data is not taken.
        if (record > 0 && length > MaxData)
            return dfFormat;
        const auto address = qFromLittleEndian<quint32>(base);
        // A range that wraps past the 32-bit address space names no memory.
        if (record >= FirstImageRecord && quint64{address} + length > AddressSpace)
            return dfFormat;
        Records.append({address, record > 0 ? QByteArray(base + DataOffset, length) : QByteArray()});
    }
    if (!HasMarker(bytes, 1, SoftwareMarker) || !HasMarker(bytes, 2, HardwareMarker))
        return dfFormat;
    SoftwareVersion = QString::fromLatin1(Records[1].Data);
    HardwareVersion = QString::fromLatin1(Records[2].Data);
    StartAddress = Records[FirstImageRecord].Address;
    const TDownloadRecord& last = Records.last();
    // The end is the address of the last byte of the last record.
    EndAddress = last.Address + static_cast<quint32>(last.Data.size()) - 1;
    return dfNone;
}
