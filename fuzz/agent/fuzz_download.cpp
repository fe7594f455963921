// A download to the simulated agent across a network whose faults the input
// chooses, within the fault model: every message and every answer may be
// lost or delayed by up to two answer time-outs. Whatever the faults, the
// download must end with the agent holding exactly the file's image and
// "Download finished", or with "Timeout, download aborted."; never finished
// with a wrong image.
//
// The input is one byte per message on its way, in the order they travel:
// 0xE0 and above lose it, a lower byte delays it by that many 2000/0xDF ms.
// Once the input is used up, everything arrives at once.
#include "DModule.h"
#include "DownloadFileWriter.h"
#include "DownloadSequence.h"
#include "FaultyAgentLink.h"
#include "SimAgent.h"
#include "VirtualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr int ImageRecords = 4;
constexpr int MaxDelayMs = 2 * TDownloadSequence::AnswerTimeout;
constexpr uint8_t Lost = 0xE0;
constexpr qint64 RunLimitMs = 3600 * 1000;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// What stays from one input to the next: the clock and the download file.
// Sockets want an application.
struct TWorld {
    TWorld() : Application(ArgumentCount, Arguments)
    {
        TTimeSource::SetCurrent(&Clock);
        QLoggingCategory::setFilterRules(QStringLiteral("zentrel.agent.warning=false"));
        Image.Image = QByteArray(ImageRecords * TDownloadFile::MaxData, '\x5A');
        Image.Image[17] = '\x01';
        Image.Address = 0x00200000;
        Image.Key = QByteArray(TDownloadScrambler::KeyLength, 'k');
        Image.Id = QByteArray("\x01\x02\x03", 3);
        Image.SoftwareVersion = "fuzz";
        Image.HardwareVersion = "board";
        FileName = QDir::temp().filePath(QStringLiteral("fuzz_download_%1.td1").arg(QCoreApplication::applicationPid()));
        QFile file(FileName);
        Check(file.open(QIODevice::WriteOnly) && file.write(BuildDownloadFile(Image)) > 0);
    }
    ~TWorld() { QFile::remove(FileName); }

    static inline int ArgumentCount = 1;
    static inline char Name[] = "fuzz_download";
    static inline char* Arguments[] = {Name, nullptr};
    QCoreApplication Application;
    TVirtualClock Clock;
    TDownloadImage Image;
    QString FileName;
};

// How the download ended, as the dialog would have shown it.
class TEndingView : public TUnattendedDownloadView {
public:
    void ShowError(const QString& text) override { Errors << text; }
    void ShowInformation(const QString& text) override { Information = text; }
    void Close() override { Closed = true; }

    QStringList Errors;
    QString Information;
    bool Closed = false;
};

// The input's bytes as the fates of the messages, one byte each.
class TInputFates {
public:
    TInputFates(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

    TSimFate Fate()
    {
        return [this]() -> QList<int> {
            if (FAt == FSize)
                return {0};
            const uint8_t byte = FData[FAt++];
            if (byte >= Lost)
                return {};
            return {byte * MaxDelayMs / (Lost - 1)};
        };
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TWorld world;
    TInputFates input(data, size);
    TSimAgent agent;
    TDModule link;
    TFaultyAgentLink network(world.Clock, agent, link, {input.Fate(), input.Fate()});
    Check(link.LinkOpen());
    TEndingView view;
    TDownloadSequence download(link, view);
    download.Start(world.FileName);
    Check(network.RunUntil([&] { return view.Closed; }, RunLimitMs));
    if (view.Errors.isEmpty()) {
        Check(view.Information.startsWith(QLatin1String("Download finished.")));
        Check(agent.Download.Installed() == world.Image.Image);
    } else {
        Check(view.Errors == QStringList{QStringLiteral("Timeout, download aborted.")});
    }
    return 0;
}
