#pragma once

#include "CommMessage.h"

#include <optional>

class TDevice;

// Turns the messages of one protocol family into status changes of a device,
// and builds that family's requests.
class TMessageInterpreter {
public:
    // device may be null for an interpreter that only builds requests.
    explicit TMessageInterpreter(TDevice* device) : FDevice(device) {}
    virtual ~TMessageInterpreter();
    TMessageInterpreter(const TMessageInterpreter&) = delete;
    TMessageInterpreter& operator=(const TMessageInterpreter&) = delete;

    // Decodes one message; the device ignores the answer.
    virtual bool Interpret(const TCommMessage& message) = 0;
    // The request sent when nothing else is asked for, if the family has one.
    virtual std::optional<TCommMessage> BuildDefaultRequest() = 0;
    virtual bool Accept(const TCommMessage& message) = 0;

    TDevice* Device() const { return FDevice; }

private:
    TDevice* const FDevice; // not owned
};
