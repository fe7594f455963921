#pragma once

#include "DateTime.h"

#include <QByteArray>

// Bytes on a link. Copies share storage until one is changed, and nothing
// changes an array after handing it on.
using TCommBytes = QByteArray;

// One message exchanged with a link head: created once, never changed.
class TCommMessage {
public:
    explicit TCommMessage(TCommBytes data, quint8 address = 0);
    // For messages decoded together, which share one stamp.
    TCommMessage(TCommBytes data, quint8 address, TTimeStamp stamp);

    // The time stamp of a message created now.
    static TTimeStamp Stamp();

    // Local date and time at which the message was created.
    const TTimeStamp TimeStamp;
    // Header byte of standard and future frames; 0 in messages we build.
    const quint8 Address;
    const TCommBytes Data;
};

// First-in, first-out byte buffer for assembling and holding frames. The
// bytes sit in one array from a read position on, so taking them all hands
// that array over without copying.
class TByteQueue {
public:
    void Push(quint8 byte) { FBytes.append(static_cast<char>(byte)); }
    // Only the low eight bits count.
    void Push(int value) { Push(static_cast<quint8>(value)); }
    void Push(char value) { Push(static_cast<quint8>(value)); }
    void PushBytes(const TCommBytes& bytes);
    // The queue must not be empty: ask NotEmpty first.
    quint8 Pop();
    TCommBytes PopAll();
    void Clear();

    int Count() const { return static_cast<int>(FBytes.size() - FHead); }
    bool NotEmpty() const { return Count() > 0; }

private:
    TCommBytes FBytes;
    qsizetype FHead = 0; // bytes before it are taken
};
