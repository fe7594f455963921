// Messages and commands chosen by the fuzzer against a link head on the
// virtual clock: the three decoding interpreters read every message, the
// model may change between them, and the mode commands, polls and time-outs
// run on whatever the statuses then hold.
//
// Input: the first byte picks the model (class 2/1, 1/2 or 1/1); then
// records of one operation byte and its bytes. An operation below 0x80 is a
// message of (op & 0x3F) bytes; otherwise op & 7 picks, with one value byte:
// 0 SetLoopback, 1 SetTestMode, 2 and 3 IsAllowed of a loopback or test mode,
// 4 Poll, 5 advance the clock by value * 10 ms, 6 a found head of class
// value >> 4 and subclass value & 15, 7 read every status text.
#include "LinkHead.h"
#include "VirtualClock.h"

#include <cstdint>

namespace {

void ReadEverything(TLinkHead& head)
{
    const TStatusType* statuses[] = {
        &head.GetFreeSpaceReceive(), &head.GetFreeSpaceTransmit(), &head.GetFiberReceive(), &head.GetFiberTransmit(),
        &head.GetTemperature(),      &head.GetHeater(),            &head.GetTestMode(),     &head.GetCableTestResult(),
        &head.GetActiveSystemTestResult(), &head.GetLoopback(),    &head.GetOutputPower(),  &head.GetInputPower(),
        &head.GetAuxiliarySwitch(),  &head.GetFirmwareVersion(),   &head.GetAuxiliaryText(), &head.GetBuildString(),
        &head.GetFlashRevision(),    &head.GetSerialNumberStatus(), &head.GetSubclass()};
    for (const TStatusType* status : statuses)
        status->GetText();
    head.IsLinkUp();
}

void Operate(TLinkHead& head, TVirtualClock& clock, quint8 op, quint8 value)
{
    switch (op & 7) {
    case 0:
        head.SetLoopback(TLoopbackStatus(value % 7 - 1));
        break;
    case 1:
        head.SetTestMode(TTestModeStatus(value % 7 - 1));
        break;
    case 2:
        head.IsAllowed(TLoopbackStatus(value % 7 - 1));
        break;
    case 3:
        head.IsAllowed(TTestModeStatus(value % 7 - 1));
        break;
    case 4:
        head.Poll();
        break;
    case 5:
        clock.Advance(value * 10);
        break;
    case 6:
        head.ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, value >> 4, value & 15));
        break;
    default:
        ReadEverything(head);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    TVirtualClock clock;
    TTimeSource::SetCurrent(&clock);
    {
        TLinkHead head;
        static const qint32 models[3][2] = {{2, 1}, {1, 2}, {1, 1}};
        const auto* model = models[data[0] % 3];
        head.ConnectionEvent(TConnectionEvent(nullptr, ceDeviceFound, model[0], model[1]));
        size_t at = 1;
        while (at < size) {
            const quint8 op = data[at++];
            if (op < 0x80) {
                const size_t length = std::min<size_t>(op & 0x3F, size - at);
                const TCommMessage message(TCommBytes(reinterpret_cast<const char*>(data + at), qsizetype(length)));
                head.GetInterpreter()->Interpret(message);
                at += length;
            } else if (at < size) {
                Operate(head, clock, op, data[at++]);
            }
        }
        ReadEverything(head);
    }
    TTimeSource::SetCurrent(nullptr);
    return 0;
}
