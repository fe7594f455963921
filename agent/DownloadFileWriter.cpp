/*
 * Builds the bytes of a download file from a TDownloadImage, throwing EDownloadImage at the first
 * failed input check. The file is made of RecordSize records: a header record, two version records
 * whose address fields hold marker bytes, then the image in MaxData-sized records at consecutive
 * addresses. A one-byte sum is stored in the header before any scrambling. When Scrambled is set,
 * the scrambler then rewrites the bytes ForEachCoveredByte visits from IdOffset on, so the
 * checksum describes the plain content.
 */
#include "DownloadFileWriter.h"

#include "DownloadFile.h"
#include "Translation.h"

#include <QtEndian>

namespace {

using F = TDownloadFile;

// Record layout: a little-endian 32-bit address at 0, the data length as little-endian 16 bits at
// 4, and the data at DataOffset. Every other byte stays zero, and callers keep the data within
// MaxData.
QByteArray Record(quint32 address, const QByteArray& data)
{
    QByteArray record(F::RecordSize, '\0');
    qToLittleEndian<quint32>(address, record.data());
    qToLittleEndian<quint16>(static_cast<quint16>(data.size()), record.data() + 4);
    record.replace(F::DataOffset, data.size(), data);
    return record;
}

// The marker's first four bytes, read as a little-endian number, go into the version record's
// address field unchanged.
quint32 MarkerAddress(const char* marker)
{
    return qFromLittleEndian<quint32>(marker);
}

void Check(bool condition, const char* text)
{
    if (!condition)
        throw EDownloadImage(Tr(text));
}

} // namespace

QByteArray BuildDownloadFile(const TDownloadImage& image)
{
    // Only the records from FirstImageRecord on carry image bytes, each at most MaxData of them;
    // the records before it hold the header and version texts.
    constexpr qsizetype maxImage = static_cast<qsizetype>(F::MaxRecords - F::FirstImageRecord) * F::MaxData;
    Check(!image.Image.isEmpty(), TrNoop("The image is empty."));
    Check(image.Image.size() <= maxImage, TrNoop("The image is too large for a download file."));
    // Widened to 64 bits so the sum cannot wrap; an image ending exactly at the top of the address
    // space still passes.
    Check(quint64{image.Address} + static_cast<quint64>(image.Image.size()) <= F::AddressSpace,
          TrNoop("The image runs past the end of the 32-bit address space."));
    Check(image.Kind == 1 || image.Kind == 2, TrNoop("The file kind must be 1 or 2."));
    Check(image.Key.size() == TDownloadScrambler::KeyLength, TrNoop("The scrambling key must be 37 bytes long."));
    Check(image.Id.size() == 3, TrNoop("The download identifier must be 3 bytes long."));
    Check(image.SoftwareVersion.size() <= F::MaxData && image.HardwareVersion.size() <= F::MaxData,
          TrNoop("A version text is longer than 210 bytes."));

    QByteArray header(F::RecordSize, '\0');
    header.replace(0, 6, "TD1   ");
    header[F::KindOffset] = static_cast<char>(image.Kind);
    header[F::ScrambledOffset] = image.Scrambled ? '\1' : '\0';
    header.replace(F::KeyOffset, image.Key.size(), image.Key);
    header.replace(F::IdOffset, image.Id.size(), image.Id);
    QByteArray bytes = header + Record(MarkerAddress(F::SoftwareMarker), image.SoftwareVersion) +
                       Record(MarkerAddress(F::HardwareMarker), image.HardwareVersion);
    // A 500-byte image gives records at Address, Address+210 and Address+420, holding 210, 210 and
    // 80 bytes.
    for (qsizetype offset = 0; offset < image.Image.size(); offset += F::MaxData)
        bytes += Record(image.Address + static_cast<quint32>(offset), image.Image.mid(offset, F::MaxData));

    // The checksum covers the header from the kind on and every record's
    // data area, before scrambling.
    quint8 sum = 0;
    F::ForEachCoveredByte(bytes, F::KindOffset, [&sum](char b) { sum = static_cast<quint8>(sum + static_cast<quint8>(b)); });
    // Stored modulo 256: covered bytes summing to 300 give 44.
    bytes[F::ChecksumOffset] = static_cast<char>(sum);
    if (image.Scrambled) {
        TDownloadScrambler scrambler(image.Key);
        F::ForEachCoveredByte(bytes, F::IdOffset,
                              [&scrambler](char& b) { b = static_cast<char>(scrambler.Scramble(static_cast<quint8>(b))); });
    }
    return bytes;
}
