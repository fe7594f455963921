#pragma once

#include "MessageInterpreter.h"

class TLinkHead;
class TStatusChanges;

// Used while the model is unknown: decodes nothing and offers nothing to
// the cycle. Builds the empty request.
class TDefaultMessageInterpreter : public TMessageInterpreter {
public:
    using TMessageInterpreter::TMessageInterpreter;

    bool Interpret(const TCommMessage& message) override;
    std::optional<TCommMessage> BuildDefaultRequest() override;
    bool Accept(const TCommMessage& message) override;

    virtual int DefaultRequestKind() const;
    // The request of a kind, or nothing when the family has no such request.
    virtual std::optional<TCommMessage> BuildRequest(int kind) const;

protected:
    // The link head decoded for; null for an interpreter that only builds
    // requests, which then decodes nothing.
    TLinkHead* LinkHead() const;
    // The message and the changes it made go to the current cycle.
    void OfferToCycle(const TCommMessage& message, const TStatusChanges& changes) const;
};

// The request/reply protocol of the 155 model: each reply starts with its
// request's code with bit 7 set. A reply shorter than its layout updates
// only the fields it carries.
class TFutureMessageInterpreter : public TDefaultMessageInterpreter {
public:
    using TDefaultMessageInterpreter::TDefaultMessageInterpreter;

    bool Interpret(const TCommMessage& message) override;
    // The one-byte requests 01, 04, 08, 0D and 0E.
    std::optional<TCommMessage> BuildRequest(int kind) const override;

private:
    void DecodeStatus(const TCommBytes& data, TStatusChanges& changes) const;       // 81
    void DecodeLoopbackReply(const TCommBytes& data, TStatusChanges& changes) const; // 82
    void DecodeIdentity(const TCommBytes& data, TStatusChanges& changes) const;     // 84
    void DecodeSignals(const TCommBytes& data, TStatusChanges& changes) const;      // 88
    void DecodeModes(const TCommBytes& data, TStatusChanges& changes) const;        // 8D
    void DecodeBounds(const TCommBytes& data, TStatusChanges& changes) const;       // 8E
    // The loopback display follows at once, not at the end of the cycle.
    void AnnounceLoopback() const;
};

// The status messages the 622 model sends by itself: a status byte and a
// power byte, after an 80 byte in some firmware.
class T622MessageInterpreter : public TDefaultMessageInterpreter {
public:
    using TDefaultMessageInterpreter::TDefaultMessageInterpreter;

    bool Interpret(const TCommMessage& message) override;
    // Two bytes at least.
    bool Accept(const TCommMessage& message) override;

protected:
    // Index of the status byte: 1 after a leading 80, else 0.
    static int StatusIndex(const TCommBytes& data);
    // Status bit 0: the air signal comes in and goes out on the fiber.
    void DecodeReceive(quint8 status, TStatusChanges& changes) const;
};

// The 20 model's two-byte messages, with a test mode flag.
class T20MessageInterpreter : public T622MessageInterpreter {
public:
    using T622MessageInterpreter::T622MessageInterpreter;

    bool Interpret(const TCommMessage& message) override;
    bool Accept(const TCommMessage& message) override;
};
