// Any agent answers, at any times, into a running download on the virtual
// clock. Besides not crashing, the sequence must never count a record as
// done that did not go out and was not acknowledged afterwards, and the
// finish command must never leave before every record of the file did.
//
// The input is a list of steps: a byte of delay (in 5 ms), a byte whose low
// four bits give the answer's length and whose bit 7 puts 7E in front of it,
// then the answer's bytes.
#include "AgentCipher.h"
#include "AgentUdp.h"
#include "DModule.h"
#include "DownloadFileWriter.h"
#include "DownloadSequence.h"
#include "VirtualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkDatagram>
#include <QSet>
#include <QUdpSocket>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int ImageRecords = 5;
constexpr int FirstImageRecord = TDownloadFile::FirstImageRecord;
constexpr int LastRecord = FirstImageRecord + ImageRecords - 1;
constexpr quint32 LoadAddress = 0x00200000;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What stays from one input to the next: the clock, the download file, the
// link and its far end, which only listens. Sockets want an application.
struct TWorld {
    TWorld() : Application(ArgumentCount, Arguments)
    {
        TTimeSource::SetCurrent(&Clock);
        QLoggingCategory::setFilterRules(QStringLiteral("zentrel.agent.warning=false"));
        TDownloadImage image;
        image.Image = QByteArray(ImageRecords * TDownloadFile::MaxData, '\x5A');
        image.Address = LoadAddress;
        image.Key = QByteArray(TDownloadScrambler::KeyLength, 'k');
        image.Id = QByteArray("\x01\x02\x03", 3);
        image.SoftwareVersion = "fuzz";
        image.HardwareVersion = "board";
        FileName = QDir::temp().filePath(QStringLiteral("fuzz_download_%1.td1").arg(QCoreApplication::applicationPid()));
        QFile file(FileName);
        Check(file.open(QIODevice::WriteOnly) && file.write(BuildDownloadFile(image)) > 0);
        Check(Agent.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
        Link.Settings().CBPort = TDModule::IpNetPort;
        Link.Settings().EdIpAddress = QStringLiteral("127.0.0.2");
        Link.IpNet().RemotePort = Agent.localPort();
        Link.IpNet().LocalPort = 0;
        Link.OpenComPort();
        Check(Link.LinkOpen());
    }
    ~TWorld() { QFile::remove(FileName); }

    static inline int ArgumentCount = 1;
    static inline char Name[] = "fuzz_download";
    static inline char* Arguments[] = {Name, nullptr};
    QCoreApplication Application;
    TVirtualClock Clock;
    QString FileName;
    QUdpSocket Agent;
    TDModule Link;
};

// The messages the link sent, as far as the property needs them.
struct TSent {
    QSet<int> Records; // image records that went out
    bool Finished = false;

    void Take(QUdpSocket& agent)
    {
        while (agent.hasPendingDatagrams()) {
            const auto message = AgentCipher::Decipher(agent.receiveDatagram().data(), false);
            Check(message.has_value());
            const auto command = static_cast<quint8>(message->isEmpty() ? 0 : message->at(0));
            if ((command == 0xDD || command == 0xDC) && message->size() >= 8) {
                const quint32 address = qFromBigEndian<quint32>(message->constData() + 4);
                Records << FirstImageRecord + static_cast<int>((address - LoadAddress) / TDownloadFile::MaxData);
            } else if (command == 0xDF || command == 0xD1) {
                for (int record = FirstImageRecord; record <= LastRecord; ++record)
                    Check(Records.contains(record));
                Finished = true;
            }
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TWorld world;
    while (world.Agent.hasPendingDatagrams())
        world.Agent.receiveDatagram();
    TDModule& link = world.Link;
    TUnattendedDownloadView view;
    TSent sent;
    int acknowledgements = 0; // 7E 01: the one that lets data flow over UDP
    {
        TDownloadSequence download(link, view);
        download.Start(world.FileName);
        const auto check = [&] {
            sent.Take(world.Agent);
            const int done = download.CurrentRecord() - FirstImageRecord;
            if (done <= 0)
                return;
            Check(done <= acknowledgements);
            for (int record = FirstImageRecord; record < download.CurrentRecord(); ++record)
                Check(sent.Records.contains(record));
        };
        size_t at = 0;
        while (at + 2 <= size) {
            world.Clock.Advance(data[at] * 5);
            const bool prefix = data[at + 1] & 0x80;
            const size_t length = std::min<size_t>(data[at + 1] & 0x0F, size - at - 2);
            QByteArray answer(reinterpret_cast<const char*>(data + at + 2), static_cast<qsizetype>(length));
            if (prefix)
                answer.prepend('\x7E');
            at += 2 + length;
            check();
            if (TDModule::DecryptFrame(answer).startsWith("\x7E\x01"))
                ++acknowledgements;
            link.HandleReceivedFrame(answer);
            check();
        }
        // A few retries after the last answer; the input's own delays reach
        // the others.
        world.Clock.Advance(3000);
        check();
    }
    return 0;
}
