#pragma once

#include "SimulatedHeads.h"

#include <QDateTime>
#include <QRandomGenerator>

// A head of the request/reply protocol (the 155, and heads in standard
// frames that answer): each reply starts with the request's code with bit 7
// set. It answers identity (04), versions (09, 0A, 0B), statuses (01, 08,
// 0D), its input power bounds (0E) and the commands 02 (loopbacks) and 03
// (test pattern), which change what the statuses report. The far side takes
// a while to switch its loopback and answers "changing" (01) meanwhile.
// Requests it does not know go unanswered.
class TRequestReplyHead : public TSimulatedHead {
public:
    // Bounds of the received power reading (reply 8E): below the minimum
    // the air signal is lost, above the maximum the receiver is overloaded.
    static constexpr int PowerMinimum = 10;
    static constexpr int PowerMaximum = 230;

    explicit TRequestReplyHead(const TSimHeadOptions& options);

    // A second passes: temperature and power drift. Says nothing by itself.
    TCommBytes Status() override;
    TCommBytes Answer(const TCommBytes& request) override;

private:
    enum TParameter { pmLocalAir = 1, pmLocal = 2, pmRemote = 3 };
    enum TSetting { stChanging = 1, stOn = 2, stOff = 3 };

    TCommBytes Identity() const;
    TCommBytes Loopback(const TCommBytes& request);
    TCommBytes TestPattern(const TCommBytes& request);
    TCommBytes Modes() const;   // 8D
    TCommBytes Signals() const; // 88
    TCommBytes Heater() const;  // 81
    TCommBytes Bounds() const;  // 8E

    bool RemoteChanging() const;
    bool RemoteOn() const { return FRemote && !RemoteChanging(); }
    int Reading() const { return qRound(FPower); }

    const TSimHeadOptions FOptions;
    QRandomGenerator FRandom;
    double FTemperature;
    double FPower;
    bool FLocal = false;
    bool FLocalAir = false;
    bool FRemote = false;         // what the far side was last told
    QDateTime FRemoteSettles;     // until then it is changing
    bool FTestPattern = false;
};
