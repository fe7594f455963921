#pragma once

#include "CommMessage.h"

#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// Turns messages into the bytes of one frame and received bytes back into
// messages, and tells which kind of link head sent them. No format escapes
// its data, so after any error the parser hunts for the next start byte.
class TFramer : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 NoDeviceClass = 254;

    // The bytes every frame of the format begins and ends with, and how many
    // come before the data, start byte included.
    TFramer(QObject* owner, quint8 startByte, int leadLength, quint8 endByte);
    ~TFramer() override;

    // Notifications; each handler gets the framer as sender.
    std::function<void(TFramer&)> onBadFrame;
    std::function<void(TFramer&)> onGoodFrame;
    std::function<void(TFramer&)> onDeviceClassChange;

    qint32 DeviceClass() const { return FDeviceClass; }
    qint32 DeviceSubclass() const { return FDeviceSubclass; }

    // The complete frame for the message. A message too long for the
    // frame's length byte gives an empty array: nothing may be sent.
    virtual TCommBytes Frame(const TCommMessage& message) = 0;
    std::unique_ptr<TCommMessage> CreateMessage(const TCommBytes& bytes) const;
    // Feeds received bytes in order; may queue messages and notify before it
    // returns. Never throws on bad input.
    void Receive(const TCommBytes& bytes);
    // A frame has begun and not ended yet.
    bool InFrame() const { return FState != Hunt; }
    // Drops the frame begun as broken, for a connection state whose time for
    // it is up: a spoiled length byte makes a frame wait for the bytes of
    // the frames after it. Its bytes after the start byte are read again.
    // True when it was reported broken; false when no frame had begun or
    // the one begun was none (see Fail).
    bool DropUnfinishedFrame();

    bool HasMessage() const { return !FMessages.empty(); }
    // The oldest waiting message, or null; the caller owns it.
    std::unique_ptr<TCommMessage> NextMessage();
    void ClearMessages() { FMessages.clear(); }
    // A framer on standby (not its connection's current one) keeps only the
    // newest StandbyMessages: the frame that restores a class and the next.
    void SetStandby(bool standby);
    static constexpr size_t StandbyMessages = 2;

    // Notifies only when class or subclass really changes.
    void SetDeviceClass(qint32 deviceClass, qint32 deviceSubclass);
    // Drops a broken frame: back to hunting, class withdrawn, then onBadFrame.
    void Reset();

protected:
    virtual void DoGoodFrame();
    virtual void DoBadFrame();
    virtual void DoDeviceClassChange();

    // The format's parser, one byte at a time; it calls Fail when the byte
    // breaks the frame, and returns to Hunt after a good frame.
    virtual void Step(quint8 byte) = 0;
    // The bytes begin with a whole good frame of this format (start byte,
    // length, check and end byte as they should be).
    virtual bool StartsWholeFrame(QByteArrayView bytes) const = 0;
    // Drops a broken frame and reads its bytes after the start byte again:
    // the next frame may begin among them. Reported once: a frame that began
    // in those bytes and breaks too was no frame at all, nor are start bytes
    // that break in the lead while the bytes of a frame whose lead broke
    // still pass, until some frame's lead holds again. True when reported.
    bool Fail();
    void QueueMessage(TCommBytes data, quint8 address = 0);

    // Receive state shared by the three formats; each format numbers its own
    // states from Hunt on.
    static constexpr int Hunt = 1;
    int FState = Hunt;
    int FSum = 0;
    int FLength = 0;
    const char FStartByte;
    const int FLeadLength;
    const char FEndByte;

    // Bytes of the frame being received so far, its start byte and the byte
    // in Step included.
    qsizetype Taken() const { return FPos - FStart + 1; }
    // The byte in Step and up to count - 1 of the bytes at hand after it, all
    // read at once.
    QByteArrayView TakeRun(qsizetype count);
    // Bytes of that frame from an offset on; valid until the next notification,
    // whose handler may feed more bytes.
    QByteArrayView FrameBytes(qsizetype offset, qsizetype count) const
    {
        return QByteArrayView(FInput).sliced(FStart + offset, count);
    }

private:
    // Reads the bytes after those in hand, dropping first the unfinished
    // frame when asked; true when that was reported broken.
    bool Read(const TCommBytes& bytes, bool dropUnfinished);
    bool HoldsWholeFrame() const;
    void KeepUnfinishedFrame();
    void DropOldMessages();

    // What is being read: the bytes of a frame begun in an earlier batch,
    // then the batch itself, then what handlers feed meanwhile.
    TCommBytes FInput;
    qsizetype FPos = 0;        // the byte in Step
    qsizetype FStart = 0;      // the current frame's start byte
    qsizetype FReadTo = 0;     // bytes before it have been read already
    bool FReceiving = false;
    bool FLeadBroken = false;  // a reported frame broke in its lead
    bool FFrameQuiet = false;  // the current frame began in re-read bytes
    bool FStandby = false;
    // Messages of one received batch share the moment it was decoded.
    std::optional<TTimeStamp> FBatchStamp;
    qint32 FDeviceClass = NoDeviceClass;
    qint32 FDeviceSubclass = 0;
    std::deque<std::unique_ptr<TCommMessage>> FMessages;
};

// Frame kinds as the connection indexes its framers.
enum TFramerKind { fkStandard = 0, fkBasic = 1, fkFuture = 2 };

class TFramerFactory {
public:
    // Null for an unknown kind.
    static TFramer* CreateFramer(QObject* owner, int kind);
};
