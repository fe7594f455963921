#pragma once

#include "SimulatedHeads.h"
#include "Timer.h"

#include <QDateTime>
#include <QRandomGenerator>

class TRawLine;

// Ways a simulated head misbehaves. Times count whole seconds from the start.
struct TSimFaults {
    int silentAfter = -1;          // falls silent then (-1: never)
    int silentFor = -1;            // and speaks again after that long (-1: never)
    int dropEvery = 0;             // every k-th frame is not sent (0: none)
    double corruptProbability = 0; // chance that a frame gets one wrong byte
    int hangUpAfter = -1;          // drops the line then (-1: never)
};

// Plays one link head on a line: sends its status every second, answers
// what it is asked, and misbehaves as told. Runs on TTimer, so tests drive
// it with the virtual clock.
class TLinkHeadSimulator {
public:
    // A pause in received bytes after which a partial frame is dropped.
    static constexpr int ResyncPauseMs = 100;

    TLinkHeadSimulator(TRawLine& line, TSimModel model, TSimFaults faults, quint32 seed);
    // Lets go of the line, which may outlive it (a head switched off).
    ~TLinkHeadSimulator();

    // The line was dropped as the faults asked.
    std::function<void()> OnHungUp;
    // Each request the head decoded, before it answers.
    std::function<void(const TCommBytes& request)> OnRequest;
    int FramesSent() const { return FFramesSent; }

private:
    void Tick();
    void Received(const TCommBytes& bytes);
    void Send(const TCommBytes& data);
    bool Silent() const;

    TRawLine& FLine;
    TSimModel FModel;
    const TSimFaults FFaults;
    QRandomGenerator FRandom;
    TTimer FTimer;
    QDateTime FLastReceived;
    int FSeconds = 0;
    int FFramesBuilt = 0;
    int FFramesSent = 0;
};
