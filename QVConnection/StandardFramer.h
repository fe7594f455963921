#pragma once

#include "Framer.h"

class TCrypter;

// The enciphered format: 0x68 L L 0x68 L body sum 0x16, where the body
// carries a key, the head's class and subclass and the enciphered data. The
// key-type byte tells the direction: heads set its 0x80 bit, we do not.
class TStandardFramer : public TFramer {
    Q_OBJECT
public:
    static constexpr int MaxDataLength = 234;

    explicit TStandardFramer(QObject* owner = nullptr);

    // Cipher key type written into every frame built here.
    quint8 keyType = 1;

    TCommBytes Frame(const TCommMessage& message) override;

protected:
    // Direction marks and the class written into built frames.
    struct TSide {
        quint8 sentMark;
        quint8 receivedMark;
        quint8 deviceClass;
        quint8 deviceSubclass;
    };
    TStandardFramer(QObject* owner, TSide side);

    void Step(quint8 byte) override;
    bool StartsWholeFrame(QByteArrayView bytes) const override;

private:
    void Decode(QByteArrayView body);

    const TSide FSide;
    TCrypter* FCrypter;
};

// The link head's end of the standard format, for simulators and tests: it
// builds frames as a head of the given class sends them and reads ours.
class TStandardHeadFramer : public TStandardFramer {
    Q_OBJECT
public:
    TStandardHeadFramer(quint8 deviceClass, quint8 deviceSubclass, QObject* owner = nullptr)
        : TStandardFramer(owner, {0x80, 0x00, deviceClass, deviceSubclass}) {}
};
