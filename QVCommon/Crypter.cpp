/*
 * Runs the frame cipher on the public fields. The caller sets Action, KeyType, KeyStr and DataStr,
 * calls Execute, and then reads the changed DataStr and, when enciphering without a key, the
 * generated KeyStr. For key type 1 the data is reordered by a walk over the table entries below
 * the data length, starting where the first key byte points, and then XORed with the key repeated.
 * Deciphering undoes the two steps in reverse order, and the walks are cached per length in
 * FRings.
 */
#include "Crypter.h"

#include <QRandomGenerator>

namespace {

// The largest data and key length Execute accepts, which also keeps lengths inside the FRings
// index.
constexpr int MaxLength = 255;
constexpr int GeneratedKeyLength = 15;

} // namespace

TCrypter::TCrypter(QObject* parent, const TCipherTable& table)
    : QObject(parent), FTable(table)
{
}

bool TCrypter::Execute()
{
    if (DataStr.size() > MaxLength || KeyStr.size() > MaxLength)
        return false;
    if (KeyStr.isEmpty())
        KeyStr = Action == crEncrypt ? RandomKey() : DefaultKey();
    if (DataStr.isEmpty())
        return true;
    switch (KeyType & 0x7F) {
    case 0:
        return true;
    case 1: {
        const TRing& ring = RingFor(DataStr.size());
        // The first key byte chooses only where the walk starts; XOR leaves KeyStr unchanged, so
        // both directions find the same start.
        const int start = ring.startAt[static_cast<quint8>(KeyStr[0])];
        if (Action == crEncrypt) {
            Permute(ring, start);
            XorWithKey();
        } else {
            XorWithKey();
            Unpermute(ring, start);
        }
        return true;
    }
    default:
        return false;
    }
}

QByteArray TCrypter::RandomKey()
{
    QByteArray key(GeneratedKeyLength, Qt::Uninitialized);
    for (char& byte : key)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(255));
    return key;
}

// Frames that announce no key are deciphered with the table's start.
QByteArray TCrypter::DefaultKey() const
{
    QByteArray key(GeneratedKeyLength, Qt::Uninitialized);
    // The first 15 table entries, so both ends derive the same key from the shared table.
    for (int i = 0; i < GeneratedKeyLength; ++i)
        key[i] = static_cast<char>(FTable[i]);
    return key;
}

QList<int> TCrypter::PermutationOrder(quint8 firstKeyByte, int length) const
{
    const TRing& ring = RingFor(length);
    QList<int> order;
    order.reserve(length);
    // Example for length 3: the ring holds 0, 1 and 2 in the order they stand in the table, and
    // the order is that ring read once round from the key's start.
    for (int j = 0, i = ring.startAt[firstKeyByte]; j < length; ++j, i = (i + 1) % length)
        order.append(static_cast<quint8>(ring.entries[i]));
    return order;
}

const TCrypter::TRing& TCrypter::RingFor(int length) const
{
    std::unique_ptr<TRing>& ring = FRings[static_cast<size_t>(length)];
    if (ring)
        return *ring;
    ring = std::make_unique<TRing>();
    // The table is a permutation of 0..255, so exactly length entries lie below length and the
    // ring has one entry per data byte.
    for (int position = 0; position < 256; ++position) {
        if (FTable[position] < length)
            ring->entries.append(static_cast<char>(FTable[position]));
    }
    // A walk from a position starts at the first entry below the length at
    // or after it, wrapping from 255 to the first entry of all.
    int next = 0;
    int index = length;
    // Walking backwards, index counts down to each qualifying entry's place in the ring, so next
    // is the nearest such entry at or after position; positions past the last one keep 0, the wrap
    // to the start.
    for (int position = 255; position >= 0; --position) {
        if (FTable[position] < length)
            next = --index;
        ring->startAt[static_cast<size_t>(position)] = static_cast<quint8>(next);
    }
    return *ring;
}

void TCrypter::Permute(const TRing& ring, int start)
{
    const int length = DataStr.size();
    QByteArray out(length, Qt::Uninitialized);
    char* o = out.data();
    const char* in = DataStr.constData();
    for (int j = 0, i = start; j < length; ++j, i = i + 1 == length ? 0 : i + 1)
        o[j] = in[static_cast<quint8>(ring.entries[i])];
    DataStr = out;
}

void TCrypter::Unpermute(const TRing& ring, int start)
{
    const int length = DataStr.size();
    QByteArray out(length, Qt::Uninitialized);
    char* o = out.data();
    const char* in = DataStr.constData();
    for (int j = 0, i = start; j < length; ++j, i = i + 1 == length ? 0 : i + 1)
        o[static_cast<quint8>(ring.entries[i])] = in[j];
    DataStr = out;
}

void TCrypter::XorWithKey()
{
    char* data = DataStr.data();
    const char* key = KeyStr.constData();
    const int keyLength = KeyStr.size();
    // keyLength is never 0 here, because Execute fills an empty key before either step runs.
    for (int i = 0, k = 0; i < DataStr.size(); ++i, k = k + 1 == keyLength ? 0 : k + 1)
        data[i] = static_cast<char>(data[i] ^ key[k]);
}
