#pragma once

#include "CommMessage.h"
#include "DemoHead.h"
#include "Framer.h"

#include <QMap>

#include <functional>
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

// A head of the request/reply protocol (the 155): each reply starts with the
// request's code with bit 7 set. Requests without a reply entry go unanswered;
// further requests are taught with SetReply.
class TRequestReplyHead : public TSimulatedHead {
public:
    using TReply = std::function<TCommBytes(const TCommBytes& request)>;

    TRequestReplyHead();
    TCommBytes Answer(const TCommBytes& request) override;
    void SetReply(quint8 code, TReply reply) { FReplies.insert(code, std::move(reply)); }

private:
    QMap<quint8, TReply> FReplies;
};

// A head together with the frame format it speaks.
struct TSimModel {
    std::unique_ptr<TSimulatedHead> head;
    std::unique_ptr<TFramer> framer;
};

// "622", "1G-1", "1G-2", "20", "155" or "standard:C:S" (standard frames with
// class C and subclass S; class 1 talks by itself, other classes answer).
// Throws std::invalid_argument for anything else.
TSimModel CreateModel(const QString& name);
