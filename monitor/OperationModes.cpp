/*
 * Builds the four requested test-mode statuses and the four requested loopback statuses once, on
 * first use. It hands out references to them by numeric value, so every caller shares the same
 * objects.
 */
#include "OperationModes.h"

#include "Exception.h"

namespace RequestedModes {

namespace {

struct TModes {
    std::array<TTestModeStatus, 4> testModes{
        TTestModeStatus(TTestModeStatus::DataMode), TTestModeStatus(TTestModeStatus::TestMode),
        TTestModeStatus(TTestModeStatus::CableTestMode), TTestModeStatus(TTestModeStatus::ActiveSystemTestMode)};
    std::array<TLoopbackStatus, 4> loopbacks{
        TLoopbackStatus(TLoopbackStatus::DataPassthrough), TLoopbackStatus(TLoopbackStatus::LocalLoopback),
        TLoopbackStatus(TLoopbackStatus::LocalAirLoopback), TLoopbackStatus(TLoopbackStatus::RemoteLoopback)};
};

const TModes& Modes()
{
    // A function-local static is built on the first call, thread-safely, and lives until exit, so
    // the references returned never dangle.
    static const TModes modes;
    return modes;
}

} // namespace

const TTestModeStatus& TestMode(qint32 value)
{
    Assert(value >= TTestModeStatus::DataMode && value <= TTestModeStatus::ActiveSystemTestMode,
           "No such requested test mode",
           "monitor/OperationModes");
    // The entry is taken at value - 1, so the array order must follow the constants' numbering
    // from the lowest allowed value upward.
    return Modes().testModes[static_cast<size_t>(value - 1)];
}

const TLoopbackStatus& Loopback(qint32 value)
{
    Assert(value >= TLoopbackStatus::DataPassthrough && value <= TLoopbackStatus::RemoteLoopback,
           "No such requested loopback", "monitor/OperationModes");
    return Modes().loopbacks[static_cast<size_t>(value - 1)];
}

} // namespace RequestedModes
