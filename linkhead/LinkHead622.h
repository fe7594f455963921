#pragma once

#include "LinkHeadState.h"

// The 622 model talks by itself. One open-ended cycle takes any message
// the head sends, announces what it changed and at once waits for the next.
// A head may pause for longer than the cycle waits (two silent periods of
// 1200 ms) and still be kept by the connection, which loses it only after
// 6 s: the cycle then simply starts waiting again, so the head is followed
// whenever it talks.
class T622LinkHeadState : public TLinkHeadState {
public:
    explicit T622LinkHeadState(TLinkHead& linkHead);

    // Free-space receive shows a signal of some kind.
    bool IsLinkUp() override;
    void CreateInterpreter() override;
    void CycleSucceeded(TMessageCycle& sender) override;
    void CycleFailed(TMessageCycle& sender) override;
};

// The 20 model: as the 622, with a test mode flag in its messages.
class T20LinkHeadState : public T622LinkHeadState {
public:
    using T622LinkHeadState::T622LinkHeadState;

    // In data mode, and up as a 622.
    bool IsLinkUp() override;
    void CreateInterpreter() override;
};
