#pragma once

#include "DeviceAlarms.h"

// The eleven alarms of a link head, LH001 to LH011.
class TLinkHeadAlarms : public TAlarmList {
public:
    TLinkHeadAlarms();

    TAlarm& FreeSpaceReceive() const { return FFreeSpaceReceive; }     // LH001
    TAlarm& FreeSpaceTransmit() const { return FFreeSpaceTransmit; }   // LH002
    TAlarm& FiberReceive() const { return FFiberReceive; }             // LH003
    TAlarm& FiberTransmit() const { return FFiberTransmit; }           // LH004
    TAlarm& InputPowerOverload() const { return FInputPowerOverload; } // LH005
    TAlarm& InputPowerLow() const { return FInputPowerLow; }           // LH006
    TAlarm& OutputPower() const { return FOutputPower; }               // LH007
    TAlarm& TestModes() const { return FTestModes; }                   // LH008
    TAlarm& LoopbackModes() const { return FLoopbackModes; }           // LH009
    TAlarm& Temperature() const { return FTemperature; }               // LH010
    TAlarm& Heater() const { return FHeater; }                         // LH011

private:
    // In key order: each takes the next key as it is made.
    TAlarm& FFreeSpaceReceive;
    TAlarm& FFreeSpaceTransmit;
    TAlarm& FFiberReceive;
    TAlarm& FFiberTransmit;
    TAlarm& FInputPowerOverload;
    TAlarm& FInputPowerLow;
    TAlarm& FOutputPower;
    TAlarm& FTestModes;
    TAlarm& FLoopbackModes;
    TAlarm& FTemperature;
    TAlarm& FHeater;
};
