#pragma once

#include "PlainFramer.h"

// Frames of the heads that talk by themselves: 0x68, length, data, sum, 0xFF.
// The model comes from an identification string or the message length.
class TBasicFramer : public TPlainFramer {
    Q_OBJECT
public:
    explicit TBasicFramer(QObject* owner = nullptr) : TPlainFramer(owner, false) {}

protected:
    void Accept(QByteArrayView body) override;
};
