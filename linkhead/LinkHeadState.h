#pragma once

#include "LinkHead.h"

// A link head whose model is unknown, and the base of the model states: it
// owns the seventeen statuses (all not available), decodes nothing, polls
// nothing and refuses every command. Creating a state replaces the link
// head's cycle with a new empty one.
class TLinkHeadState : public ILinkHead {
public:
    explicit TLinkHeadState(TLinkHead& linkHead);
    TLinkHeadState(const TLinkHeadState&) = delete;
    TLinkHeadState& operator=(const TLinkHeadState&) = delete;

    TSignalStatus& GetFreeSpaceReceive() override { return FFreeSpaceReceive; }
    TSignalStatus& GetFreeSpaceTransmit() override { return FFreeSpaceTransmit; }
    TSignalStatus& GetFiberReceive() override { return FFiberReceive; }
    TSignalStatus& GetFiberTransmit() override { return FFiberTransmit; }
    TIntegerStatus& GetTemperature() override { return FTemperature; }
    TSwitchStatus& GetHeater() override { return FHeater; }
    TTestModeStatus& GetTestMode() override { return FTestMode; }
    TTestResultStatus& GetCableTestResult() override { return FCableTestResult; }
    TTestResultStatus& GetActiveSystemTestResult() override { return FActiveSystemTestResult; }
    TLoopbackStatus& GetLoopback() override { return FLoopback; }
    TOutputPowerStatus& GetOutputPower() override { return FOutputPower; }
    TInputPowerStatus& GetInputPower() override { return FInputPower; }
    TSwitchStatus& GetAuxiliarySwitch() override { return FAuxiliarySwitch; }
    TStringStatus& GetFirmwareVersion() override { return FFirmwareVersion; }
    TStringStatus& GetAuxiliaryText() override { return FAuxiliaryText; }
    TStringStatus& GetBuildString() override { return FBuildString; }
    TStringStatus& GetFlashRevision() override { return FFlashRevision; }

    bool IsLinkUp() override { return false; }
    bool SetTestMode(const TTestModeStatus&) override { return false; }
    bool SetLoopback(const TLoopbackStatus&) override { return false; }
    bool IsAllowed(const TStatusType&) override { return false; }
    // Installs the interpreter that decodes nothing.
    void CreateInterpreter() override;
    void Poll() override {}
    // Announces the attributes the cycle collected.
    void CycleSucceeded(TMessageCycle& sender) override;
    void CycleFailed(TMessageCycle&) override {}
    // Sends the cycle's current request over the link head's connection.
    void NextMessageReady(TMessageCycle& sender) override;

    // Sets the four signals to UnknownSignal: as the models start, and when
    // the line to the head has closed.
    void SignalsUnknown();

protected:
    TLinkHead& LinkHead() const { return FLinkHead; }

private:
    TLinkHead& FLinkHead;
    TSignalStatus FFreeSpaceReceive;
    TSignalStatus FFreeSpaceTransmit;
    TSignalStatus FFiberReceive;
    TSignalStatus FFiberTransmit;
    TIntegerStatus FTemperature;
    TSwitchStatus FHeater;
    TTestModeStatus FTestMode;
    TTestResultStatus FCableTestResult;
    TTestResultStatus FActiveSystemTestResult;
    TLoopbackStatus FLoopback;
    TOutputPowerStatus FOutputPower;
    TInputPowerStatus FInputPower;
    TSwitchStatus FAuxiliarySwitch;
    TStringStatus FFirmwareVersion;
    TStringStatus FAuxiliaryText;
    TStringStatus FBuildString;
    TStringStatus FFlashRevision;
};
