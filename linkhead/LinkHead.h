#pragma once

#include "Device.h"
#include "LinkHeadAlarms.h"
#include "LinkHeadEvents.h"
#include "LinkHeadStatus.h"
#include "LinkheadClassStatus.h"
#include "NumberStatus.h"

#include <memory>

class TLinkHeadState;
class TMessageCycle;

// The statuses and mode commands of a link head. The link head answers
// them by asking its current model state, which owns the statuses: fetch a
// status afresh each time, as a new state brings new ones.
class ILinkHead {
public:
    virtual ~ILinkHead() = default;

    virtual TSignalStatus& GetFreeSpaceReceive() = 0;
    virtual TSignalStatus& GetFreeSpaceTransmit() = 0;
    virtual TSignalStatus& GetFiberReceive() = 0;
    virtual TSignalStatus& GetFiberTransmit() = 0;
    virtual TIntegerStatus& GetTemperature() = 0;
    virtual TSwitchStatus& GetHeater() = 0;
    virtual TTestModeStatus& GetTestMode() = 0;
    virtual TTestResultStatus& GetCableTestResult() = 0;
    virtual TTestResultStatus& GetActiveSystemTestResult() = 0;
    virtual TLoopbackStatus& GetLoopback() = 0;
    virtual TOutputPowerStatus& GetOutputPower() = 0;
    virtual TInputPowerStatus& GetInputPower() = 0;
    virtual TSwitchStatus& GetAuxiliarySwitch() = 0;
    virtual TStringStatus& GetFirmwareVersion() = 0;
    virtual TStringStatus& GetAuxiliaryText() = 0;
    virtual TStringStatus& GetBuildString() = 0;
    virtual TStringStatus& GetFlashRevision() = 0;

    // The model's rule over the statuses.
    virtual bool IsLinkUp() = 0;
    // True when a command cycle was started; a refused command sends nothing.
    virtual bool SetTestMode(const TTestModeStatus& requested) = 0;
    virtual bool SetLoopback(const TLoopbackStatus& requested) = 0;
    // Whether the requested mode may be commanded now.
    virtual bool IsAllowed(const TStatusType& requested) = 0;
    // Installs the model's interpreter in the link head.
    virtual void CreateInterpreter() = 0;
    // Starts a status poll, where the model is polled.
    virtual void Poll() = 0;
    // The current cycle's notifications.
    virtual void CycleSucceeded(TMessageCycle& sender) = 0;
    virtual void CycleFailed(TMessageCycle& sender) = 0;
    virtual void NextMessageReady(TMessageCycle& sender) = 0;
};

// One free-space-optics link head. The device class and subclass of each
// connection event choose its model state, which decodes the head's
// messages, runs the request cycles and knows the mode commands. After each
// completed cycle the link head listeners hear which statuses changed.
class TLinkHead : public TDevice, public ILinkHead {
    Q_OBJECT
public:
    explicit TLinkHead(QObject* owner = nullptr);
    ~TLinkHead() override;

    TSignalStatus& GetFreeSpaceReceive() override;
    TSignalStatus& GetFreeSpaceTransmit() override;
    TSignalStatus& GetFiberReceive() override;
    TSignalStatus& GetFiberTransmit() override;
    TIntegerStatus& GetTemperature() override;
    TSwitchStatus& GetHeater() override;
    TTestModeStatus& GetTestMode() override;
    TTestResultStatus& GetCableTestResult() override;
    TTestResultStatus& GetActiveSystemTestResult() override;
    TLoopbackStatus& GetLoopback() override;
    TOutputPowerStatus& GetOutputPower() override;
    TInputPowerStatus& GetInputPower() override;
    TSwitchStatus& GetAuxiliarySwitch() override;
    TStringStatus& GetFirmwareVersion() override;
    TStringStatus& GetAuxiliaryText() override;
    TStringStatus& GetBuildString() override;
    TStringStatus& GetFlashRevision() override;
    bool IsLinkUp() override;
    bool SetTestMode(const TTestModeStatus& requested) override;
    bool SetLoopback(const TLoopbackStatus& requested) override;
    bool IsAllowed(const TStatusType& requested) override;
    void CreateInterpreter() override;
    void Poll() override;
    void CycleSucceeded(TMessageCycle& sender) override;
    void CycleFailed(TMessageCycle& sender) override;
    void NextMessageReady(TMessageCycle& sender) override;

    // Chooses the model state (class 254 keeps the current one and stops its
    // cycle; a closed line also makes its signals unknown), then updates
    // class, subclass and serial number as any device.
    void ConnectionEvent(const TConnectionEvent& event) override;
    // Also stops the current cycle.
    void Deactivate() override;
    // Polls the head while the connection is open.
    void Update() override;

    const TLinkheadClassStatus& GetSubclass() const { return *FHeadClass; }
    TLinkHeadAlarms& GetAlarms() { return FAlarms; }
    TMessageCycle* GetCycle() const { return FCycle; }
    const std::shared_ptr<TLinkHeadState>& GetState() const { return FState; }

    // Null installs a new default state. The state installs its interpreter
    // and its cycle is hooked up.
    void SetState(std::shared_ptr<TLinkHeadState> state);
    // Makes the cycle current: its notifications go to the current state.
    // The previous cycle is left to whoever replaced it. Null is ignored.
    void HookCycle(TMessageCycle* cycle);

    void AddLinkHeadListener(const std::shared_ptr<ILinkHeadListener>& listener);
    void RemoveLinkHeadListener(const ILinkHeadListener* listener);
    void NotifyLinkHeadListeners(const TLinkHeadEvent& event) const;

private:
    void StopCycle();
    // The state stays alive for the call even if the call replaces it.
    std::shared_ptr<TLinkHeadState> State() const { return FState; }

    TLinkheadClassStatus* FHeadClass; // owned as the device's subclass
    std::shared_ptr<TLinkHeadState> FState;
    TMessageCycle* FCycle = nullptr; // child
    TLinkHeadAlarms FAlarms;
};

// Registers the identity request 04 as the probe of every searching
// connection; the monitor calls it once at start-up.
void RegisterLinkHeadProbe();
