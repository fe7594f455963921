/*
 * Wraps TCrypter in the agent's message framing. Encipher draws a random key, enciphers the
 * message, and puts the five-byte header and the key in front. Decipher splits a received frame
 * back into key and ciphertext and runs the cipher the other way. The whole key type byte travels
 * in the header, but only its low seven bits choose the cipher's key type, which leaves bit 7 free
 * as a mark.
 */
#include "AgentCipher.h"

#include "Crypter.h"

#include <QRandomGenerator>

namespace AgentCipher {

QByteArray Encipher(const QByteArray& message, quint8 keyTypeByte, quint16 deviceType)
{
    if (message.isEmpty() || message.size() > MaxMessageLength)
        return {};
    QByteArray key(KeyLength, Qt::Uninitialized);
    // Every key byte comes from the global generator, so enciphering the same message twice gives
    // different frames.
    for (char& byte : key)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(255));
    TCrypter crypter;
    crypter.Action = crEncrypt;
    crypter.KeyType = keyTypeByte & 0x7F;
    crypter.KeyStr = key;
    crypter.DataStr = message;
    if (!crypter.Execute())
        return {};
    QByteArray out;
    out.reserve(HeaderLength + crypter.KeyStr.size() + crypter.DataStr.size());
    // The first byte holds 0xA in the high nibble and, in the low nibble, the key length as the
    // cipher leaves it; a 15-byte key gives 0xAF.
    out.append(static_cast<char>(0xA0 | (crypter.KeyStr.size() & 0x0F)))
        .append(static_cast<char>(keyTypeByte))
        .append('\0')
        .append(static_cast<char>(deviceType >> 8))
        .append(static_cast<char>(deviceType & 0xFF));
    return out.append(crypter.KeyStr).append(crypter.DataStr);
}

bool HasHeader(const QByteArray& received)
{
    return !received.isEmpty() && (static_cast<quint8>(received[0]) & 0xF0) == 0xA0;
}

std::optional<QByteArray> DeviceType(const QByteArray& received)
{
    if (!HasHeader(received) || received.size() < HeaderLength)
        return std::nullopt;
    return received.mid(3, 2);
}

std::optional<QByteArray> Decipher(const QByteArray& received, bool markedKeyTypeOnly)
{
    if (!HasHeader(received))
        return std::nullopt;
    // For example, a first byte of 0xAF means a 15-byte key at offset 5 and ciphertext from offset
    // 20, so a frame of 20 bytes or fewer is refused.
    const int keyLength = static_cast<quint8>(received[0]) & 0x0F;
    if (received.size() <= HeaderLength || received.size() <= HeaderLength + keyLength)
        return std::nullopt;
    const auto keyTypeByte = static_cast<quint8>(received[1]);
    if (markedKeyTypeOnly && keyTypeByte < 0x80)
        return std::nullopt;
    TCrypter crypter;
    crypter.Action = crDecrypt;
    crypter.KeyType = keyTypeByte & 0x7F;
    crypter.KeyStr = received.mid(HeaderLength, keyLength);
    crypter.DataStr = received.mid(HeaderLength + keyLength);
    if (!crypter.Execute())
        return std::nullopt;
    return crypter.DataStr;
}

} // namespace AgentCipher
