#pragma once

#include "CommMessage.h"
#include "DemoHead.h"
#include "Framer.h"

#include <memory>

// What one simulated link head says; how it is framed is the model's other half.
class TSimulatedHead {
public:
    virtual ~TSimulatedHead() = default;
    // Data it sends by itself every second; empty when it only answers.
    virtual TCommBytes Status() { return {}; }
    // The reply to one request; empty when it does not answer.
    virtual TCommBytes Answer(const TCommBytes&) { return {}; }
};

// A head of the basic protocol that reports status and power by itself:
// the 622 and 1G heads lead with their identification, the 20 sends bare
// two-byte messages.
class TTalkingHead : public TSimulatedHead {
public:
    explicit TTalkingHead(QByteArray identity) : FIdentity(std::move(identity)) {}
    TCommBytes Status() override;

private:
    const QByteArray FIdentity;
    TDemoHead FReadings;
};

// What a simulated head of the request/reply protocol reports and how it
// behaves; the simulator's options.
struct TSimHeadOptions {
    QByteArray firmware = QByteArrayLiteral("SIM155 V4.20.1"); // at most 16 characters count
    QByteArray serialNumber = QByteArrayLiteral("SIM-0001");   // likewise
    int temperature = 35;                                      // °C, 0 to 98
    double temperatureDrift = 0;                               // at most this many °C a second
    int power = 150;                                           // raw received power, 0 to 255
    double powerDrift = 0;                                     // at most this much a second
    int loopbackSettleMs = 3000;                               // the far side switches its loopback this long
    bool ignoreCommands = false;                               // 02 and 03 go unanswered
    quint32 seed = 1;                                          // of the drifts
};

// A head together with the frame format it speaks.
struct TSimModel {
    std::unique_ptr<TSimulatedHead> head;
    std::unique_ptr<TFramer> framer;
};

// "622", "1G-1", "1G-2", "20", "155" or "standard:C:S" (standard frames with
// class C and subclass S; class 1 talks by itself, other classes answer as
// the 155 does). Options shape the answering heads. Throws
// std::invalid_argument for anything else.
TSimModel CreateModel(const QString& name, const TSimHeadOptions& options = {});
