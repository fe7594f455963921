#pragma once

#include "LinkHeadStatus.h"

#include <array>

// The six operation-mode commands of a link head window, in menu order.
enum class TOperationMode { NormalOperation, FarSideLoopback, NearSideLoopback, TestMode, CableTest, ActiveSystemTest };

constexpr int OperationModeCount = 6;
constexpr std::array<TOperationMode, OperationModeCount> AllOperationModes{
    TOperationMode::NormalOperation, TOperationMode::FarSideLoopback, TOperationMode::NearSideLoopback,
    TOperationMode::TestMode,        TOperationMode::CableTest,       TOperationMode::ActiveSystemTest};

constexpr int IndexOf(TOperationMode mode) { return static_cast<int>(mode); }

// The modes the commands ask a link head for. They are made once and shared
// by every window (and the headless monitor): a link head is only ever handed
// one of these, never a status of its own.
namespace RequestedModes {

// value: TTestModeStatus::DataMode .. ActiveSystemTestMode
const TTestModeStatus& TestMode(qint32 value);
// value: TLoopbackStatus::DataPassthrough .. RemoteLoopback
const TLoopbackStatus& Loopback(qint32 value);

} // namespace RequestedModes
