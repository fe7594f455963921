/*
 * Ties each enumerated status class to its table of untranslated names. A value's text is its
 * name, translated on demand, and the accepted values widen to 1 through the table's length.
 */
#include "LinkHeadStatus.h"

#include "Translation.h"

#include <typeinfo>

namespace {

// Order must match the header's enums, with value 1 at index 0.
const char* const signalNames[] = {TrNoop("Data Signal"), TrNoop("Idle Signal"), TrNoop("Test Signal"),
                                   TrNoop("Unknown Signal"), TrNoop("No Signal")};
const char* const loopbackNames[] = {TrNoop("Data Passthrough"), TrNoop("Local Loopback"),
                                     TrNoop("Local Air Loopback"), TrNoop("Remote Loopback"),
                                     TrNoop("Loopback Transition")};
const char* const testModeNames[] = {TrNoop("Data Mode"), TrNoop("Test Mode"), TrNoop("Cable Test Mode"),
                                     TrNoop("Active System Test Mode"), TrNoop("Test Transition State")};
const char* const testResultNames[] = {TrNoop("Not Testing"), TrNoop("Test Passed"), TrNoop("Test Failed")};
const char* const switchNames[] = {TrNoop("On"), TrNoop("Off"), TrNoop("Switching On"), TrNoop("Switching Off")};
const char* const outputPowerNames[] = {TrNoop("High Power"), TrNoop("Low Power")};

} // namespace

bool TEnumeratedStatus::Equals(const TStatusType& other) const
{
    // typeid compares dynamic types, so a loopback and a test mode with equal values are unequal.
    return typeid(other) == typeid(*this) && TStatusType::Equals(other);
}

QString TEnumeratedStatus::GetText() const
{
    const qint32 value = GetValue();
    // Example: signal value 5 gives names[4], "No Signal"; 0 or 6 fall back to the base text.
    if (value >= 1 && value <= static_cast<qint32>(FNames.size()))
        return Tr(FNames[static_cast<size_t>(value - 1)]);
    return TStatusType::GetText();
}

bool TEnumeratedStatus::Accepts(qint32 value) const
{
    // Values the base accepts stay accepted beside 1..n.
    return TStatusType::Accepts(value) || (value >= 1 && value <= static_cast<qint32>(FNames.size()));
}

TSignalStatus::TSignalStatus() : TEnumeratedStatus(signalNames)
{
}

TLoopbackStatus::TLoopbackStatus(qint32 value) : TEnumeratedStatus(loopbackNames)
{
    SetValue(value);
}

TTestModeStatus::TTestModeStatus(qint32 value) : TEnumeratedStatus(testModeNames)
{
    SetValue(value);
}

TTestResultStatus::TTestResultStatus() : TEnumeratedStatus(testResultNames)
{
}

TSwitchStatus::TSwitchStatus() : TEnumeratedStatus(switchNames)
{
}

TOutputPowerStatus::TOutputPowerStatus() : TEnumeratedStatus(outputPowerNames)
{
}
