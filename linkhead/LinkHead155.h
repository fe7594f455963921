#pragma once

#include "LinkHeadState.h"

#include <memory>

// The 155 model: a request/reply protocol. A new state identifies the head
// and reads its version texts; every update tick polls three status
// replies; it is the only model that switches loopbacks and test modes.
// Each new cycle waits behind a running one.
class T155LinkHeadState : public TLinkHeadState, public std::enable_shared_from_this<T155LinkHeadState> {
public:
    explicit T155LinkHeadState(TLinkHead& linkHead);

    // Free-space receive carries data or a test pattern.
    bool IsLinkUp() override;
    bool SetTestMode(const TTestModeStatus& requested) override;
    bool SetLoopback(const TLoopbackStatus& requested) override;
    // Heads with firmware ending in "4.16.2" cannot loop the far side back
    // over the air; heads whose serial number has an S as seventh character
    // have no cable test.
    bool IsAllowed(const TStatusType& requested) override;
    void CreateInterpreter() override;
    // Skipped while a cycle runs and the update timer will try again. Asks
    // for the identity first until the head has told it to this state.
    void Poll() override;

    // Reads the input power bounds (0E).
    virtual void Identify();
    // Reads build string, auxiliary text and flash revision (09, 0A, 0B).
    virtual void ReadVersions();
    // A command cycle failed: announce test mode and loopback so that the
    // real mode shows again.
    virtual void ModeChangeFailed(TMessageCycle& sender);

private:
    // Behind the running cycle, or in place of the idle one; made current.
    TMessageCycle& NewCycle(int retries, int timeOutMs);
    // Reads the identity with the serial number (04).
    void AskIdentity();
    // The status steps end every command and every poll.
    static void AddStatusSteps(TMessageCycle& cycle);
    // Far-side loopback on or off: the far side answers "changing" first.
    static void AddRemoteOn(TMessageCycle& cycle);
    static void AddRemoteOff(TMessageCycle& cycle);
    void StartCommand(TMessageCycle& cycle);
    bool HasOldFirmware();

    bool FIdentityTold = false;
};
