#include "Crypter.h"

#include <QRandomGenerator>

namespace {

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
        const QList<int> order = PermutationOrder(static_cast<quint8>(KeyStr[0]), DataStr.size());
        if (Action == crEncrypt) {
            Permute(order);
            XorWithKey();
        } else {
            XorWithKey();
            Unpermute(order);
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
    for (int i = 0; i < GeneratedKeyLength; ++i)
        key[i] = static_cast<char>(FTable[i]);
    return key;
}

QList<int> TCrypter::PermutationOrder(quint8 firstKeyByte, int length) const
{
    QList<int> order;
    order.reserve(length);
    for (int position = firstKeyByte; order.size() < length; position = (position + 1) & 0xFF) {
        if (FTable[position] < length)
            order.append(FTable[position]);
    }
    return order;
}

void TCrypter::Permute(const QList<int>& order)
{
    QByteArray out(DataStr.size(), Qt::Uninitialized);
    for (int j = 0; j < order.size(); ++j)
        out[j] = DataStr[order[j]];
    DataStr = out;
}

void TCrypter::Unpermute(const QList<int>& order)
{
    QByteArray out(DataStr.size(), Qt::Uninitialized);
    for (int j = 0; j < order.size(); ++j)
        out[order[j]] = DataStr[j];
    DataStr = out;
}

void TCrypter::XorWithKey()
{
    for (int i = 0; i < DataStr.size(); ++i)
        DataStr[i] = static_cast<char>(DataStr[i] ^ KeyStr[i % KeyStr.size()]);
}
