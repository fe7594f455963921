#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <functional>
#include <map>
#include <memory>

class TTimer;

// What a bad network does to the messages between the configurator and the
// agent: each message is on its own doubled, then each copy lost or delayed,
// drawn from a seeded generator so that a run can be repeated.
struct TSimFaultOptions {
    double LossIn = 0; // share of the configurator's messages lost on the way to the agent
    double LossOut = 0; // share of the agent's answers lost on the way back
    int DelayMaxMs = 0; // every copy is delayed by 0 .. this many ms, evenly drawn
    double Duplicate = 0; // share of messages the network itself delivers twice, either way
    quint32 Seed = 1;
};

// The delays after which a message's copies arrive, in ms; none when it is lost.
using TSimFate = std::function<QList<int>()>;

// The fates of the messages coming in to the agent and of its answers going out.
struct TSimFates {
    TSimFate In;
    TSimFate Out;

    // Drawn from the options; both draw from one generator seeded with Seed.
    static TSimFates Drawn(const TSimFaultOptions& options);
};

// One direction of the network: hands each message on to Deliver after the
// delay of each of its copies, on the time source's timers.
class TSimFaultyPath {
public:
    explicit TSimFaultyPath(TSimFate fate);
    ~TSimFaultyPath();

    void Pass(const QByteArray& message);
    std::function<void(const QByteArray& message)> Deliver;

private:
    void DeliverDue();

    TSimFate FFate;
    std::multimap<QDateTime, QByteArray> FWaiting; // by due time, in the order passed
    std::unique_ptr<TTimer> FTimer;
};
