#pragma once

#include "CipherTable.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <memory>

enum TCryptAction { crEncrypt = 0, crDecrypt = 1 };

// Scrambles and unscrambles the data of one frame with a short key that
// travels in the same frame. Key type 0 leaves data unchanged, key type 1
// permutes and XORs; only the low seven bits of the key type count.
class TCrypter : public QObject {
    Q_OBJECT
public:
    explicit TCrypter(QObject* parent = nullptr, const TCipherTable& table = TCipherTable::Current());

    TCryptAction Action = crEncrypt;
    quint8 KeyType = 0;
    QByteArray KeyStr;
    QByteArray DataStr;

    // Runs Action on DataStr. False leaves the data untouched: data or key of
    // 256 bytes or more, or an unknown key type.
    bool Execute();

    // Order in which enciphering takes the data bytes; depends only on the
    // first key byte and the length.
    QList<int> PermutationOrder(quint8 firstKeyByte, int length) const;

private:
    // The table entries below one data length, in table order, and for each
    // first key byte where in them the walk of PermutationOrder starts. The
    // order for a key is this ring read from its start.
    struct TRing {
        QByteArray entries;
        std::array<quint8, 256> startAt;
    };

    static QByteArray RandomKey();
    QByteArray DefaultKey() const;
    const TRing& RingFor(int length) const;
    void Permute(const TRing& ring, int start);
    void Unpermute(const TRing& ring, int start);
    void XorWithKey();

    TCipherTable FTable;
    // Made when a length is first used: frames repeat few lengths.
    mutable std::array<std::unique_ptr<TRing>, 256> FRings;
};
