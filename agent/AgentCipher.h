#pragma once

#include <QByteArray>

#include <optional>

// The header in front of every enciphered agent message:
//   A0|c, key type byte, one spare byte, device type (2 bytes), c key bytes,
// then the message enciphered with that key. The key travels in clear; the
// cipher's table is what protects the message.
namespace AgentCipher {

constexpr int HeaderLength = 5;
constexpr int KeyLength = 15;
// The cipher leaves longer messages unchanged, so they cannot be sent.
constexpr int MaxMessageLength = 255;

// Enciphers with a fresh random key. The configurator sends key type byte
// 0x01 and device type 0; an agent marks the key type with bit 7 and names
// its device type. Empty when the message is empty or too long.
QByteArray Encipher(const QByteArray& message, quint8 keyTypeByte, quint16 deviceType);

// True when the bytes start with the header marker (high nibble 0xA).
bool HasHeader(const QByteArray& received);

// The device type code (header bytes 3 and 4); nothing when the bytes are
// too short to hold it.
std::optional<QByteArray> DeviceType(const QByteArray& received);

// Deciphers a message behind a complete header; nothing when the header
// is missing or incomplete, (with markedKeyTypeOnly) when the key type
// byte lacks bit 7, or when the cipher refuses it (unknown key type, key or
// message too long). A key length of 0 means the cipher's default key.
std::optional<QByteArray> Decipher(const QByteArray& received, bool markedKeyTypeOnly);

} // namespace AgentCipher
