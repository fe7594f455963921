/*
 * Builds and parses the link's frames in three types. f68LLLL68LL_BS16 frames repeat the length
 * and end with an 8-bit sum and 0x16; the other two types carry one length byte (f68LLLL_BSFF adds
 * a zero byte after the start) and end with a 7-bit sum and 0xFF. TFrameReceiver is a byte-fed
 * state machine: states 1 to 8 walk start, length, payload, checksum and stop, and any mismatch
 * resets to 1. State 9 holds a complete payload until TakePayload returns it and resets to 1, and
 * SetType picks the type and restarts parsing.
 */
#include "FrameFormat.h"

namespace {

constexpr quint8 StartByte = 0x68;
constexpr quint8 StopType0 = 0x16;
constexpr quint8 StopType1Or2 = 0xFF;

char Byte(int value)
{
    return static_cast<char>(value & 0xFF);
}

} // namespace

QByteArray BuildFrame(TFrameTypes type, const QByteArray& payload)
{
    QByteArray frame;
    frame.reserve(payload.size() + 7);
    if (type == f68LLLL68LL_BS16) {
        // The length counts the payload plus the fifth byte: a 3-byte payload gives 68 04 04 68
        // 04, then the payload, the sum and 16.
        const char length = Byte(payload.size() + 1);
        frame.append(Byte(StartByte)).append(length).append(length).append(Byte(StartByte)).append(length);
        quint8 sum = static_cast<quint8>(length);
        for (const char byte : payload)
            sum = static_cast<quint8>(sum + static_cast<quint8>(byte));
        return frame.append(payload).append(Byte(sum)).append(Byte(StopType0));
    }
    frame.append(Byte(StartByte));
    if (type == f68LLLL_BSFF)
        frame.append('\0');
    // Length is the payload plus 2. The 7-bit sum covers every byte so far, including the start
    // byte and any zero byte.
    frame.append(Byte(payload.size() + 2)).append(payload);
    int sum = 0;
    for (const char byte : frame)
        sum = (sum + static_cast<quint8>(byte)) & 0x7F;
    return frame.append(Byte(sum)).append(Byte(StopType1Or2));
}

void TFrameReceiver::SetType(TFrameTypes type)
{
    FType = type;
    FState = 1;
}

TFeedResult TFrameReceiver::Feed(quint8 byte)
{
    // A completed frame blocks further bytes until TakePayload collects it.
    if (FState == 9)
        return frIgnored;
    return FType == f68LLLL68LL_BS16 ? FeedType0(byte) : FeedType1Or2(byte);
}

QByteArray TFrameReceiver::TakePayload()
{
    if (FState != 9)
        return {};
    FState = 1;
    return FBuffer;
}

TFeedResult TFrameReceiver::FeedType0(quint8 byte)
{
    switch (FState) {
    case 1:
        if (byte != StartByte)
            return frIgnored;
        FBuffer.clear();
        return Expect(true, 2);
    case 2:
        FCounter = byte;
        return Expect(true, 3);
    case 3:
        return Expect(byte == FCounter, 4);
    case 4:
        return Expect(byte == StartByte, 5);
    case 5:
        if (byte != FCounter)
            return Reject();
        // The counter drops by one for the fifth byte, which the length counts besides the
        // payload.
        --FCounter;
        return Expect(true, 6);
    case 6:
        return TakePayloadByte(byte);
    case 7: {
        int sum = static_cast<int>(FBuffer.size()) + 1;
        for (const char b : FBuffer)
            sum += static_cast<quint8>(b);
        // Size plus 1 equals the length byte, so this matches the sum BuildFrame computes over the
        // length and the payload.
        return Expect(byte == (sum & 0xFF), 8);
    }
    default: // 8
        return Expect(byte == StopType0, 9);
    }
}

TFeedResult TFrameReceiver::FeedType1Or2(quint8 byte)
{
    switch (FState) {
    case 1:
        if (byte != StartByte) {
            FSum = 0;
            return frIgnored;
        }
        FSum = StartByte;
        FBuffer.clear();
        return Expect(true, FType == f68LLLL_BSFF ? 2 : 3);
    case 2:
        FSum += byte;
        return Expect(true, 3);
    case 3:
        FSum += byte;
        // A length of 5 gives 3 payload bytes.
        FCounter = byte - 2;
        return Expect(true, 6);
    case 6:
        if (byte == StopType1Or2) // no payload byte may look like the stop byte
            return Reject();
        return TakePayloadByte(byte);
    case 7:
        // f68LLLL_BSFF checks against the running sum of the start, zero and length bytes; the
        // other type rebuilds that start from the payload size and the start byte.
        return Expect(byte == SevenBitChecksum(FType == f68LLLL_BSFF ? FSum : FBuffer.size() + 2 + StartByte), 8);
    default: // 8
        return Expect(byte == StopType1Or2, 9);
    }
}

TFeedResult TFrameReceiver::Expect(bool match, int next)
{
    if (!match)
        return Reject();
    FState = next;
    return next == 9 ? frComplete : frAccepted;
}

TFeedResult TFrameReceiver::TakePayloadByte(quint8 byte)
{
    --FCounter;
    FBuffer.append(static_cast<char>(byte));
    // Reaching zero moves on to the checksum state.
    if (FCounter <= 0)
        FState = 7;
    return frAccepted;
}

TFeedResult TFrameReceiver::Reject()
{
    FState = 1;
    return frRejected;
}

quint8 TFrameReceiver::SevenBitChecksum(int start) const
{
    int sum = start;
    for (const char b : FBuffer)
        sum = (sum + static_cast<quint8>(b)) & 0x7F;
    return static_cast<quint8>(sum & 0x7F);
}
