#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// How the simulated agent treats a software download; the defaults accept
// every block.
struct TSimDownloadOptions {
    int BusyEvery = 0; // answer 7E 02 to every k-th data block (0: never)
    bool AckWith00 = false; // acknowledge with 7E 00 instead of 7E 01
    quint8 RefuseCode = 0; // answer this 7E code at RefuseAt (0: never)
    QString RefuseAt = QStringLiteral("start");
    QString SilentAt; // "announce", "start", "data" or "finish": no answer from that step on
    QString OutputFile; // where a finished download is written
    // A data block that comes again is acknowledged twice: at once and
    // SecondAckMs later.
    bool AckResentTwice = false;
    // The k-th data message (from 1) is answered LateMs after it came, when
    // the configurator has already given up waiting and sent it again.
    int LateBlock = 0;
};

// An answer the simulated agent gives later than at once.
struct TSimLateAnswer {
    QByteArray Message;
    int DelayMs = 0;
};

// The download side of the simulated agent: announce (FC), start (D0 in mode
// A, DB in mode B), data blocks (DD / DC), finish (DF / D1), abort (DA) and
// restart (DE). The image is kept from the start address to the end address.
class TSimDownload {
public:
    static constexpr int SecondAckMs = 4;
    static constexpr int LateMs = 1200;

    TSimDownloadOptions Options;

    static bool IsDownloadCommand(quint8 command);
    // The answer to one download message; empty for none.
    QByteArray Answer(const QByteArray& message);
    void Reset();
    // The answers due later, in the order they were decided.
    QList<TSimLateAnswer> TakeLateAnswers();

    const QByteArray& Image() const { return FImage; }
    // The image of the last finished download; a restart keeps it.
    const QByteArray& Installed() const { return FInstalled; }
    quint32 StartAddress() const { return FStart; }
    int DataBlocks() const { return FDataBlocks; }
    int Aborts() const { return FAborts; } // DA received
    bool Finished() const { return FFinished; }
    bool RestartRequested() const { return FRestart; }

private:
    enum TStage { stIdle, stAnnounced, stStarted };

    QByteArray Ack() const;
    QByteArray Start(const QByteArray& message, bool modeB);
    QByteArray Data(const QByteArray& message, bool modeB);
    QByteArray Finish(bool modeB);
    bool WriteImage() const;

    TStage FStage = stIdle;
    bool FModeB = false;
    QByteArray FId;
    quint32 FStart = 0;
    quint32 FEnd = 0;
    QByteArray FImage;
    QByteArray FInstalled;
    QByteArray FLastBlock;
    QList<TSimLateAnswer> FLate;
    int FDataMessages = 0;
    int FDataBlocks = 0;
    int FAborts = 0;
    bool FFinished = false;
    bool FRestart = false;
};
