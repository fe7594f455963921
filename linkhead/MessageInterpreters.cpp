/*
 * Decodes what a link head sends into status changes on that head, with one interpreter per model
 * family. Past their checks, the 155, 622 and 20 interpreters stamp the head's last update time,
 * gather the changes in a TStatusChanges, and then hand the message with the changed attributes to
 * the head's current cycle, if it has one. The 155 family dispatches on the reply code in the
 * first byte and also tells listeners at once of a loopback change. The 622 and 20 families read a
 * status byte, after an optional 80, and then a power byte. The default interpreter decodes
 * nothing.
 */
#include "MessageInterpreters.h"

#include "LinkHead.h"
#include "MessageCycle.h"
#include "StatusChanges.h"

namespace {

// Casts to unsigned before masking, so a byte held as a negative char still tests its high bits:
// 0x80 with mask 0x80 gives true.
bool HasBit(char byte, quint8 mask)
{
    return (static_cast<quint8>(byte) & mask) != 0;
}

// Unsigned read, so bytes above 0x7F come out as 128 to 255; the caller must have checked that
// index is below the size.
quint8 ByteAt(const TCommBytes& data, int index)
{
    return static_cast<quint8>(data[index]);
}

// The bytes before the first zero byte.
QByteArray UpToZero(const QByteArray& bytes)
{
    // Example: "ab\0cd" gives "ab"; bytes with no zero come back whole.
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

} // namespace

bool TDefaultMessageInterpreter::Interpret(const TCommMessage& message)
{
    // Only asks Accept; nothing on the head is touched and nothing is offered to a cycle.
    return Accept(message);
}

std::optional<TCommMessage> TDefaultMessageInterpreter::BuildDefaultRequest()
{
    // Kind 1 unless a subclass overrides DefaultRequestKind; with the base BuildRequest that is an
    // empty message.
    return BuildRequest(DefaultRequestKind());
}

bool TDefaultMessageInterpreter::Accept(const TCommMessage&)
{
    return true;
}

int TDefaultMessageInterpreter::DefaultRequestKind() const
{
    return 1;
}

std::optional<TCommMessage> TDefaultMessageInterpreter::BuildRequest(int kind) const
{
    // Only kind 1 is known here; any other kind yields no request.
    if (kind != 1)
        return std::nullopt;
    return TCommMessage(TCommBytes());
}

TLinkHead* TDefaultMessageInterpreter::LinkHead() const
{
    // The device cast to a link head; null when the device is absent or no link head, so decoders
    // check it first.
    return dynamic_cast<TLinkHead*>(Device());
}

void TDefaultMessageInterpreter::OfferToCycle(const TCommMessage& message, const TStatusChanges& changes) const
{
    // Dereferences LinkHead() unchecked, so every caller here has already found the head non-null;
    // with no current cycle the message goes no further.
    if (TMessageCycle* cycle = LinkHead()->GetCycle())
        cycle->HandleReply(message.Data, changes.Attributes());
}

bool TFutureMessageInterpreter::Interpret(const TCommMessage& message)
{
    // Without a head nothing is decoded or offered, but the result is still Accept's.
    if (!LinkHead())
        return Accept(message);
    LinkHead()->SetLastUpdate(message.TimeStamp);
    const TCommBytes& data = message.Data;
    TStatusChanges changes;
    // An empty message is read as code 0, which no case takes, so it only reaches the cycle.
    switch (data.isEmpty() ? 0 : ByteAt(data, 0)) {
    case 0x81:
        DecodeStatus(data, changes);
        break;
    case 0x82:
        DecodeLoopbackReply(data, changes);
        break;
    case 0x84:
        DecodeIdentity(data, changes);
        break;
    case 0x88:
        DecodeSignals(data, changes);
        break;
    case 0x89:
        // Build string: every byte after the code, up to the first zero byte.
        changes.SetText(LinkHead()->GetBuildString(), UpToZero(data.mid(1)), TLinkHeadEvent::atBuildString);
        break;
    case 0x8A:
        // At most bytes 1 to 5, cut at the first zero byte.
        changes.SetText(LinkHead()->GetAuxiliaryText(), UpToZero(data.mid(1, 5)), TLinkHeadEvent::atAuxiliaryText);
        break;
    case 0x8B:
        changes.SetText(LinkHead()->GetFlashRevision(), UpToZero(data.mid(1)), TLinkHeadEvent::atFlashRevision);
        break;
    case 0x8D:
        DecodeModes(data, changes);
        break;
    case 0x8E:
        DecodeBounds(data, changes);
        break;
    default:
        break; // only offered to the cycle
    }
    // Unknown codes reach the cycle too, with nothing recorded by this interpreter.
    OfferToCycle(message, changes);
    // Returns Accept's answer whatever was decoded.
    return Accept(message);
}

std::optional<TCommMessage> TFutureMessageInterpreter::BuildRequest(int kind) const
{
    // The kind becomes the single request byte: kind 13 sends 0D, whose reply starts with 8D and
    // goes to DecodeModes.
    if (kind != 1 && kind != 4 && kind != 8 && kind != 13 && kind != 14)
        return std::nullopt;
    return TCommMessage(TCommBytes(1, static_cast<char>(kind)));
}

void TFutureMessageInterpreter::DecodeStatus(const TCommBytes& data, TStatusChanges& changes) const
{
    TLinkHead& head = *LinkHead();
    // Each field is read only when the reply is long enough to hold it; byte 2 bit 0x10 is the
    // auxiliary switch.
    if (data.size() > 2)
        changes.SetEnumerated(head.GetAuxiliarySwitch(),
                              HasBit(data[2], 0x10) ? TSwitchStatus::SwitchOn : TSwitchStatus::SwitchOff,
                              TLinkHeadEvent::atAuxiliarySwitch);
    // Byte 3 carries two flags: 0x08 the heater, 0x10 high output power.
    if (data.size() > 3) {
        changes.SetEnumerated(head.GetHeater(), HasBit(data[3], 0x08) ? TSwitchStatus::SwitchOn : TSwitchStatus::SwitchOff,
                              TLinkHeadEvent::atHeater);
        changes.SetEnumerated(head.GetOutputPower(),
                              HasBit(data[3], 0x10) ? TOutputPowerStatus::HighPower : TOutputPowerStatus::LowPower,
                              TLinkHeadEvent::atOutputPower);
    }
    // Byte 8 goes on raw as the temperature.
    if (data.size() > 8)
        changes.SetTemperature(head.GetTemperature(), ByteAt(data, 8), TLinkHeadEvent::atTemperature);
}

void TFutureMessageInterpreter::DecodeLoopbackReply(const TCommBytes& data, TStatusChanges& changes) const
{
    // Needs the code, the parameter and the value bytes.
    if (data.size() <= 2)
        return;
    const quint8 parameter = ByteAt(data, 1);
    const quint8 value = ByteAt(data, 2);
    // NotAvailable marks a pair with no mapping and leaves the loopback as it is: value 2 with
    // parameter 1 gives LocalAirLoopback, value 1 with parameter 2 gives nothing, and value 3
    // gives passthrough for any parameter.
    qint32 loopback = TStatusType::NotAvailable;
    if (value == 1 && parameter == 3)
        loopback = TLoopbackStatus::LoopbackTransition;
    else if (value == 2 && parameter == 1)
        loopback = TLoopbackStatus::LocalAirLoopback;
    else if (value == 2 && parameter == 2)
        loopback = TLoopbackStatus::LocalLoopback;
    else if (value == 2 && parameter == 3)
        loopback = TLoopbackStatus::RemoteLoopback;
    else if (value == 3)
        loopback = TLoopbackStatus::DataPassthrough;
    // Listeners hear at once only when SetEnumerated returns true for the new value.
    if (loopback != TStatusType::NotAvailable &&
        changes.SetEnumerated(LinkHead()->GetLoopback(), loopback, TLinkHeadEvent::atLoopback))
        AnnounceLoopback();
}

void TFutureMessageInterpreter::DecodeIdentity(const TCommBytes& data, TStatusChanges& changes) const
{
    TLinkHead& head = *LinkHead();
    // Firmware version: up to 16 bytes after the code, kept with any zero bytes in them.
    if (data.size() > 1)
        changes.SetText(head.GetFirmwareVersion(), data.mid(1, 16), TLinkHeadEvent::atFirmwareVersion);
    if (data.size() > 17) {
        // Serial number: bytes 17 to 32 as Latin-1; it is set and atIdentity marked only when it
        // differs from the one held.
        const QString serialNumber = QString::fromLatin1(data.mid(17, 16));
        if (serialNumber != head.GetSerialNumberStatus().GetString()) {
            head.SetSerialNumber(serialNumber);
            changes.Mark(TLinkHeadEvent::atIdentity);
        }
    }
}

void TFutureMessageInterpreter::DecodeSignals(const TCommBytes& data, TStatusChanges& changes) const
{
    TLinkHead& head = *LinkHead();
    TInputPowerStatus& power = head.GetInputPower();
    // Byte 1 is the power reading; the head's current overload flag is passed back unchanged.
    if (data.size() > 1)
        changes.SetInputPower(power, ByteAt(data, 1), power.IsOverloaded(), true, TLinkHeadEvent::atInputPower);
    // Each transmitter sends what one receiver takes in, a test pattern or nothing.
    const auto transmit = [&](TSignalStatus& target, quint8 code, const TSignalStatus& onZero,
                              const TSignalStatus& onTwo, int attribute) {
        // Codes above 3 leave the target untouched.
        if (code == 0)
            changes.CopySignal(target, onZero, attribute);
        else if (code == 1)
            changes.SetEnumerated(target, TSignalStatus::NoSignal, attribute);
        else if (code == 2)
            changes.CopySignal(target, onTwo, attribute);
        else if (code == 3)
            changes.SetEnumerated(target, TSignalStatus::TestSignal, attribute);
    };
    // Byte 7 is the free-space transmitter: code 0 copies the fiber receive status, code 2 the
    // free-space receive status. Byte 8 below mirrors this for the fiber transmitter.
    if (data.size() > 7)
        transmit(head.GetFreeSpaceTransmit(), ByteAt(data, 7), head.GetFiberReceive(), head.GetFreeSpaceReceive(),
                 TLinkHeadEvent::atFreeSpaceTransmit);
    if (data.size() > 8)
        transmit(head.GetFiberTransmit(), ByteAt(data, 8), head.GetFreeSpaceReceive(), head.GetFiberReceive(),
                 TLinkHeadEvent::atFiberTransmit);
}

void TFutureMessageInterpreter::DecodeModes(const TCommBytes& data, TStatusChanges& changes) const
{
    TLinkHead& head = *LinkHead();
    if (data.size() > 3) {
        // Byte 3 holds the mode bits and byte 1 the signal bits; this part needs both.
        const char modes = data[3];
        const char signals = data[1];
        // Bits are tried from 0x40 down, so the highest one wins: modes 0x24 gives RemoteLoopback,
        // not LocalLoopback; none of the four gives passthrough.
        const qint32 loopback = HasBit(modes, 0x40)   ? TLoopbackStatus::LoopbackTransition
                                : HasBit(modes, 0x20) ? TLoopbackStatus::RemoteLoopback
                                : HasBit(modes, 0x10) ? TLoopbackStatus::LocalAirLoopback
                                : HasBit(modes, 0x04) ? TLoopbackStatus::LocalLoopback
                                                      : TLoopbackStatus::DataPassthrough;
        if (changes.SetEnumerated(head.GetLoopback(), loopback, TLinkHeadEvent::atLoopback))
            AnnounceLoopback();
        // Bit 0 set means testing, and the loopback then picks the kind: modes 0x05 gives
        // LocalLoopback and so CableTestMode.
        const qint32 testMode = !HasBit(modes, 0x01)                          ? TTestModeStatus::DataMode
                                : loopback == TLoopbackStatus::LocalLoopback  ? TTestModeStatus::CableTestMode
                                : loopback == TLoopbackStatus::RemoteLoopback ? TTestModeStatus::ActiveSystemTestMode
                                                                              : TTestModeStatus::TestMode;
        changes.SetEnumerated(head.GetTestMode(), testMode, TLinkHeadEvent::atTestMode);
        // NotTesting unless the head is in the matching test mode; then the pass flag decides.
        const auto result = [](bool testing, bool passed) {
            if (!testing)
                return TTestResultStatus::NotTesting;
            return passed ? TTestResultStatus::TestPassed : TTestResultStatus::TestFailed;
        };
        // Signal bit 0x10 is the active system test result, bit 0x02 below the cable test result.
        changes.SetEnumerated(head.GetActiveSystemTestResult(),
                              result(testMode == TTestModeStatus::ActiveSystemTestMode, HasBit(signals, 0x10)),
                              TLinkHeadEvent::atActiveSystemTestResult);
        changes.SetEnumerated(head.GetCableTestResult(),
                              result(testMode == TTestModeStatus::CableTestMode, HasBit(signals, 0x02)),
                              TLinkHeadEvent::atCableTestResult);
    }
    // Also runs for replies of two or three bytes, where the mode part above is skipped.
    if (data.size() > 1) {
        const char signals = data[1];
        changes.SetEnumerated(head.GetFreeSpaceReceive(),
                              HasBit(signals, 0x10)   ? TSignalStatus::TestSignal
                              : HasBit(signals, 0x04) ? TSignalStatus::NoSignal
                                                      : TSignalStatus::DataSignal,
                              TLinkHeadEvent::atFreeSpaceReceive);
        // Reads the test mode from the head, not from this reply; with a two- or three-byte reply
        // the mode part did not run, so it is whatever an earlier message left.
        const qint32 fiberTest =
            head.GetTestMode().Is(TTestModeStatus::CableTestMode) ? TSignalStatus::TestSignal : TSignalStatus::UnknownSignal;
        changes.SetEnumerated(head.GetFiberReceive(),
                              HasBit(signals, 0x02)   ? fiberTest
                              : HasBit(signals, 0x01) ? TSignalStatus::NoSignal
                                                      : TSignalStatus::DataSignal,
                              TLinkHeadEvent::atFiberReceive);
        TInputPowerStatus& power = head.GetInputPower();
        // Keeps the current power number and updates only the overload flag, from bit 0x08.
        changes.SetInputPower(power, power.GetInteger(), HasBit(signals, 0x08), false, TLinkHeadEvent::atInputPower);
    }
}

void TFutureMessageInterpreter::DecodeBounds(const TCommBytes& data, TStatusChanges& changes) const
{
    TInputPowerStatus& power = LinkHead()->GetInputPower();
    // Missing bounds keep the current ones: a four-byte reply sets only the minimum, from byte 3.
    const qint32 minimum = data.size() > 3 ? ByteAt(data, 3) : power.GetMin();
    const qint32 maximum = data.size() > 5 ? ByteAt(data, 5) : power.GetMax();
    changes.SetInputPowerRange(power, minimum, maximum, TLinkHeadEvent::atInputPower);
}

void TFutureMessageInterpreter::AnnounceLoopback() const
{
    // A set holding only the loopback attribute, so listeners hear of that one change.
    TBits attributes = TLinkHeadEvent::NewAttributeSet();
    attributes.SetBit(TLinkHeadEvent::atLoopback);
    LinkHead()->NotifyLinkHeadListeners(TLinkHeadEvent(LinkHead(), std::move(attributes)));
}

bool T622MessageInterpreter::Interpret(const TCommMessage& message)
{
    TLinkHead* head = LinkHead();
    // With no head or fewer than two bytes, nothing is stamped, decoded or offered.
    if (!head || !Accept(message))
        return false;
    head->SetLastUpdate(message.TimeStamp);
    const TCommBytes& data = message.Data;
    // Example: 80 03 05 gives status 03 and power 5; 80 03 alone gives status 03 and no power
    // byte.
    const int index = StatusIndex(data);
    const quint8 status = ByteAt(data, index);
    TStatusChanges changes;
    // Status bit 0x08 is the overload flag.
    if (data.size() > index + 1)
        changes.SetInputPower(head->GetInputPower(), ByteAt(data, index + 1), HasBit(status, 0x08), true,
                              TLinkHeadEvent::atInputPower);
    // Bit 0x02: the fiber signal comes in and goes out through the air; without it the fiber has
    // no signal and the air side sends idle.
    if (status & 0x02)
        changes.SetPair(head->GetFiberReceive(), head->GetFreeSpaceTransmit(), TSignalStatus::DataSignal,
                        TSignalStatus::DataSignal, TLinkHeadEvent::atFiberReceive, TLinkHeadEvent::atFreeSpaceTransmit);
    else
        changes.SetPair(head->GetFiberReceive(), head->GetFreeSpaceTransmit(), TSignalStatus::NoSignal,
                        TSignalStatus::IdleSignal, TLinkHeadEvent::atFiberReceive, TLinkHeadEvent::atFreeSpaceTransmit);
    DecodeReceive(status, changes);
    OfferToCycle(message, changes);
    // False whatever was decoded.
    return false;
}

bool T622MessageInterpreter::Accept(const TCommMessage& message)
{
    return message.Data.size() >= 2;
}

int T622MessageInterpreter::StatusIndex(const TCommBytes& data)
{
    // A leading 80 moves the status to index 1, which the two-byte minimum of Accept keeps inside
    // the data.
    return !data.isEmpty() && ByteAt(data, 0) == 0x80 ? 1 : 0;
}

void T622MessageInterpreter::DecodeReceive(quint8 status, TStatusChanges& changes) const
{
    TLinkHead& head = *LinkHead();
    // Bit 0 clear gives UnknownSignal, not NoSignal, to both statuses.
    const qint32 signal = (status & 0x01) ? TSignalStatus::DataSignal : TSignalStatus::UnknownSignal;
    changes.SetPair(head.GetFreeSpaceReceive(), head.GetFiberTransmit(), signal, signal,
                    TLinkHeadEvent::atFreeSpaceReceive, TLinkHeadEvent::atFiberTransmit);
}

bool T20MessageInterpreter::Interpret(const TCommMessage& message)
{
    TLinkHead* head = LinkHead();
    // No length check here: an empty message still stamps the time and reaches the cycle.
    if (!head)
        return false;
    head->SetLastUpdate(message.TimeStamp);
    const TCommBytes& data = message.Data;
    const int index = StatusIndex(data);
    TStatusChanges changes;
    if (data.size() > index) {
        const quint8 status = ByteAt(data, index);
        if (data.size() > index + 1)
            changes.SetInputPower(head->GetInputPower(), ByteAt(data, index + 1), false, true,
                                  TLinkHeadEvent::atInputPower);
        // Bit 0x08 is the test mode flag, bit 0x04 the fiber signal.
        changes.SetEnumerated(head->GetTestMode(),
                              (status & 0x08) ? TTestModeStatus::TestMode : TTestModeStatus::DataMode,
                              TLinkHeadEvent::atTestMode);
        changes.SetEnumerated(head->GetFiberReceive(),
                              (status & 0x04) ? TSignalStatus::DataSignal : TSignalStatus::NoSignal,
                              TLinkHeadEvent::atFiberReceive);
        // Read from the head after the test mode step; bit 0x02 set gives TestSignal when testing,
        // else DataSignal; clear gives UnknownSignal when testing, else NoSignal.
        const bool testing = head->GetTestMode().Is(TTestModeStatus::TestMode);
        const qint32 sent = (status & 0x02) ? (testing ? TSignalStatus::TestSignal : TSignalStatus::DataSignal)
                                            : (testing ? TSignalStatus::UnknownSignal : TSignalStatus::NoSignal);
        changes.SetEnumerated(head->GetFreeSpaceTransmit(), sent, TLinkHeadEvent::atFreeSpaceTransmit);
        // Bit 0 as for the 622.
        DecodeReceive(status, changes);
    }
    OfferToCycle(message, changes);
    return false;
}

bool T20MessageInterpreter::Accept(const TCommMessage&)
{
    return true;
}
