// zentrel-mkdownload: writes a download file for the configurator's firmware
// upgrade from a software image and its two version texts, in either file
// kind, scrambled or not.
#include "DownloadFile.h"
#include "DownloadFileWriter.h"
#include "HexBin.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Every error path ends here: the message goes to stderr and the process exits with status 1
// without returning, so callers need no error value.
[[noreturn]] void Fail(const QString& line)
{
    std::fprintf(stderr, "zentrel-mkdownload: %s\n", qPrintable(line));
    std::exit(1);
}

// Only the open is checked here. The capacity is (MaxRecords − FirstImageRecord) × MaxData bytes,
// so an image of exactly that size comes back whole, while a larger one comes back one byte over.
QByteArray ReadImage(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("cannot read %1: %2").arg(fileName, file.errorString()));
    // One byte more than a download file holds tells an image that is too large.
    return file.read(static_cast<qint64>(TDownloadFile::MaxRecords - TDownloadFile::FirstImageRecord) *
                         TDownloadFile::MaxData + 1);
}

// With base 0 Qt picks the base from the prefix, so 4096 and 0x1000 give the same address;
// anything wider than 32 bits is refused rather than cut down.
quint32 ParseAddress(const QString& text)
{
    bool ok = false;
    const qulonglong address = text.toULongLong(&ok, 0); // 0x... hex, else decimal
    if (!ok || address > 0xFFFFFFFFull)
        Fail(QStringLiteral("--address needs a number from 0 to 0xFFFFFFFF"));
    return static_cast<quint32>(address);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zentrel-mkdownload"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a download file (.td1) for the firmware upgrade of a proxy agent. Without --key and --id both are "
        "derived from the image, so the same input gives the same file."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("image"), QStringLiteral("The software image."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The download file to write."));
    const QCommandLineOption software(QStringLiteral("software"), QStringLiteral("Software version text (at most 210 bytes)."),
                                      QStringLiteral("text"));
    const QCommandLineOption hardware(QStringLiteral("hardware"), QStringLiteral("Hardware version text (at most 210 bytes)."),
                                      QStringLiteral("text"));
    const QCommandLineOption kind(QStringLiteral("kind"), QStringLiteral("File kind: 1 (commands D0/DD/DF) or 2 (DB/DC/D1)."),
                                  QStringLiteral("kind"), QStringLiteral("1"));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Load address of the image, decimal or 0x hex."),
                                     QStringLiteral("address"), QStringLiteral("0"));
    const QCommandLineOption scrambled(QStringLiteral("scrambled"), QStringLiteral("Scramble the file."));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Scrambling key, 37 characters."), QStringLiteral("text"));
    const QCommandLineOption id(QStringLiteral("id"), QStringLiteral("Download identifier, three bytes in hex (\"01 02 03\")."),
                                QStringLiteral("hex"));
    parser.addOptions({software, hardware, kind, address, scrambled, key, id});
    parser.process(app);

    // Both positional arguments are required and the version texts have no defaults, so the
    // program stops before reading anything when one is missing.
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2)
        Fail(QStringLiteral("needs an image and an output file; see --help"));
    if (!parser.isSet(software) || !parser.isSet(hardware))
        Fail(QStringLiteral("--software and --hardware are needed"));

    TDownloadImage image;
    image.Image = ReadImage(files[0]);
    image.Address = ParseAddress(parser.value(address));
    // The kind defaults to "1"; a non-numeric value parses as 0 and is passed on as 0.
    image.Kind = parser.value(kind).toInt();
    image.Scrambled = parser.isSet(scrambled);
    image.SoftwareVersion = parser.value(software).toLatin1();
    image.HardwareVersion = parser.value(hardware).toLatin1();
    // The key and identifier come from the image's SHA-256 in hex. The key is its first KeyLength
    // hex characters, and the identifier is its first six hex characters read back as three bytes,
    // so a digest beginning "a1b2c3" gives the identifier a1 b2 c3. Repeated runs on the same
    // image therefore produce the same key and identifier.
    const QByteArray digest = QCryptographicHash::hash(image.Image, QCryptographicHash::Sha256).toHex();
    image.Key = parser.isSet(key) ? parser.value(key).toLatin1() : digest.left(TDownloadScrambler::KeyLength);
    image.Id = parser.isSet(id) ? THexBin::HexToBin(parser.value(id)) : QByteArray::fromHex(digest.left(6));

    QByteArray bytes;
    // Errors from building the file come back as EDownloadImage, and their message is reported
    // through Fail.
    try {
        bytes = BuildDownloadFile(image);
    } catch (const EDownloadImage& e) {
        Fail(e.Message());
    }
    // QSaveFile writes to a temporary file and replaces the output only on commit, so a failed
    // write leaves an existing output file as it was.
    QSaveFile out(files[1]);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        Fail(QStringLiteral("cannot write %1: %2").arg(files[1], out.errorString()));
    // The record count divides the file size by RecordSize, and the identifier is printed in hex,
    // the same form that --id accepts.
    std::printf("%s: %lld records, kind %d%s, identifier %s\n", qPrintable(files[1]),
                static_cast<long long>(bytes.size() / TDownloadFile::RecordSize), image.Kind,
                image.Scrambled ? ", scrambled" : "", qPrintable(THexBin::BinToHex(image.Id)));
    return 0;
}
