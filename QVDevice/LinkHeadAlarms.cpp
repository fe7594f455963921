/*
 * Makes the link head's eleven alarms under the prefix LH.
 */
#include "LinkHeadAlarms.h"

// The base is built before the members, so the prefix is in place when each NewAlarm runs.
TLinkHeadAlarms::TLinkHeadAlarms()
    : TAlarmList(QStringLiteral("LH")),
      FFreeSpaceReceive(NewAlarm()),
      FFreeSpaceTransmit(NewAlarm()),
      FFiberReceive(NewAlarm()),
      FFiberTransmit(NewAlarm()),
      FInputPowerOverload(NewAlarm()),
      FInputPowerLow(NewAlarm()),
      FOutputPower(NewAlarm()),
      FTestModes(NewAlarm()),
      FLoopbackModes(NewAlarm()),
      FTemperature(NewAlarm()),
      FHeater(NewAlarm())
{
}
