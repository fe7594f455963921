#pragma once

#include "PlainFramer.h"

// Frames of the request/reply heads: 0x68, address, length, data, sum, 0xFF.
// Every good frame means class 2, subclass 1.
class TFutureFramer : public TPlainFramer {
    Q_OBJECT
public:
    explicit TFutureFramer(QObject* owner = nullptr) : TPlainFramer(owner, true) {}

protected:
    void Accept(QByteArrayView body) override;
};
