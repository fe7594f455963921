#pragma once

#include "Framer.h"

// The two unenciphered formats: 0x68, [address,] length, data, sum modulo
// 128, 0xFF. The length byte counts the data plus two.
class TPlainFramer : public TFramer {
    Q_OBJECT
public:
    static constexpr int MaxDataLength = 253;

    TCommBytes Frame(const TCommMessage& message) override;

protected:
    TPlainFramer(QObject* owner, bool withAddress);

    // A complete good frame: queue its message and set the device class.
    virtual void Accept(QByteArrayView body) = 0;

    void Step(quint8 byte) override;
    bool StartsWholeFrame(QByteArrayView bytes) const override;

private:
    const bool FWithAddress;
};
