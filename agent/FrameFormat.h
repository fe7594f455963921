#pragma once

#include <QByteArray>

// The three serial frame layouts that carry agent messages. Type 0 is the one
// the configurator speaks; types 1 and 2 use a 7-bit checksum so that it never
// equals their stop byte 0xFF.
enum TFrameTypes { f68LLLL68LL_BS16 = 0, f68LLLL_BSFF = 1, f68LL_BSFF = 2 };

// Wraps a payload in a frame of the given type. The length byte keeps only the
// low eight bits: callers keep payloads within 254 (type 0) or 253 bytes.
QByteArray BuildFrame(TFrameTypes type, const QByteArray& payload);

// What one received byte did to the receiver, and so to the message timer.
enum TFeedResult {
    frIgnored,  // outside a frame, or waiting for ReadFrame: timer untouched
    frAccepted, // taken in the middle of a frame: (re)start the timer
    frRejected, // the partial frame is dropped: stop the timer
    frComplete, // a checksum-correct frame waits for TakePayload: stop the timer
};

// Cuts frames of one type out of a byte stream, one byte at a time. A
// completed frame holds the receiver until its payload is taken.
class TFrameReceiver {
public:
    explicit TFrameReceiver(TFrameTypes type = f68LLLL68LL_BS16) : FType(type) {}

    TFrameTypes Type() const { return FType; }
    void SetType(TFrameTypes type);

    TFeedResult Feed(quint8 byte);
    // 1 waiting for a start byte ... 9 complete.
    int State() const { return FState; }
    bool Complete() const { return FState == 9; }
    // The payload of a completed frame (the receiver starts over), else empty.
    QByteArray TakePayload();
    void Reset() { FState = 1; }

private:
    TFeedResult FeedType0(quint8 byte);
    TFeedResult FeedType1Or2(quint8 byte);
    // Moves on to state next when the byte matches, else drops the frame.
    TFeedResult Expect(bool match, int next);
    TFeedResult Reject();
    TFeedResult TakePayloadByte(quint8 byte);
    quint8 SevenBitChecksum(int start) const;

    TFrameTypes FType;
    int FState = 1;
    int FCounter = 0;
    int FSum = 0;
    QByteArray FBuffer;
};
