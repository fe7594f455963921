/*
 * Builds and reads the enciphered standard frame. Frame enciphers a message under a fresh random
 * key and wraps it. Step walks received bytes through the states below and passes the checksummed
 * body to Decode, which checks the header, deciphers with the same TCrypter and queues the
 * message. StartsWholeFrame repeats the framing checks on a buffer without touching the state.
 * TSide decides which direction mark is written and which one is accepted.
 */
#include "StandardFramer.h"

#include "ConnectionLog.h"
#include "Crypter.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr quint8 Start = 0x68;
constexpr quint8 End = 0x16;
constexpr int KeyLength = 15;
constexpr int HeaderLength = 5; // key length, key type, address, class, subclass
constexpr int LeadLength = 5;   // 0x68 L L 0x68 L before the body
constexpr int TailLength = 2;   // sum and end byte

// The receive states after Hunt, one for each part of the frame, in the order the bytes arrive.
enum { Length1 = 2, Length2, Start2, Length3, Body, Checksum, EndByte };

} // namespace

// Our own side: frames go out with mark 0x00, class 0 and subclass 0, and only frames whose mark
// nibble is 0x80 are accepted.
TStandardFramer::TStandardFramer(QObject* owner)
    : TStandardFramer(owner, {0x00, 0x80, 0, 0})
{
}

TStandardFramer::TStandardFramer(QObject* owner, TSide side)
    : TFramer(owner, Start, LeadLength, End), FSide(side), FCrypter(new TCrypter(this))
{
}

TCommBytes TStandardFramer::Frame(const TCommMessage& message)
{
    if (message.Data.size() > MaxDataLength) {
        qCWarning(lcConnection) << "refused to frame a message of" << message.Data.size() << "bytes";
        return {};
    }
    TCommBytes key(KeyLength, Qt::Uninitialized);
    for (char& byte : key)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    FCrypter->Action = crEncrypt;
    FCrypter->KeyType = keyType;
    FCrypter->KeyStr = key;
    FCrypter->DataStr = message.Data;
    FCrypter->Execute();

    TCommBytes body;
    body.append(static_cast<char>(0xA0 | KeyLength));
    body.append(static_cast<char>(FSide.sentMark | keyType));
    body.append(static_cast<char>(message.Address));
    body.append(static_cast<char>(FSide.deviceClass));
    body.append(static_cast<char>(FSide.deviceSubclass));
    body.append(key);
    body.append(FCrypter->DataStr);

    // L counts the body plus one, and the checksum is L plus every body byte, mod 256. For
    // example, a 30-byte body gives L = 31, so the sum starts at 31.
    const auto length = static_cast<char>(body.size() + 1);
    int sum = static_cast<quint8>(length);
    for (const char byte : std::as_const(body))
        sum += static_cast<quint8>(byte);
    TCommBytes frame;
    frame.reserve(body.size() + 7);
    frame.append(static_cast<char>(Start)).append(length).append(length).append(static_cast<char>(Start)).append(length);
    frame.append(body);
    frame.append(static_cast<char>(sum % 256)).append(static_cast<char>(End));
    return frame;
}

void TStandardFramer::Step(quint8 byte)
{
    switch (FState) {
    case Hunt:
        if (byte == Start)
            FState = Length1;
        return;
    case Length1:
        FLength = byte;
        FState = Length2;
        return;
    case Length2:
        if (byte == FLength)
            FState = Start2;
        else
            Fail();
        return;
    case Start2:
        if (byte == Start)
            FState = Length3;
        else
            Fail();
        return;
    case Length3:
        if (byte != FLength) {
            Fail();
            return;
        }
        // The sum starts from L because the checksum covers the length byte as well as the body.
        // With L below 2 there is no body, and the next byte is the checksum.
        FSum = FLength;
        FState = FLength >= 2 ? Body : Checksum;
        return;
    case Body:
        // Asks for the body bytes still missing: L − 1, less those already summed past the lead.
        // The sum is folded mod 256 after each run so it can be compared with the single checksum
        // byte.
        for (const char each : TakeRun(FLength - 1 - (Taken() - 1 - FLeadLength)))
            FSum += static_cast<quint8>(each);
        FSum %= 256;
        if (Taken() - FLeadLength >= FLength - 1)
            FState = Checksum;
        return;
    case Checksum:
        if (byte == FSum)
            FState = EndByte;
        else
            Fail();
        return;
    case EndByte:
        // Taken() here also counts the sum and end bytes, so the body is what lies between the
        // lead and those two.
        if (byte == End)
            Decode(FrameBytes(LeadLength, Taken() - LeadLength - TailLength));
        else
            Fail();
        return;
    }
}

bool TStandardFramer::StartsWholeFrame(QByteArrayView bytes) const
{
    const auto at = [&](qsizetype i) { return static_cast<quint8>(bytes[i]); };
    if (bytes.size() < LeadLength || at(0) != Start || at(3) != Start)
        return false;
    const int length = at(1);
    if (at(2) != length || at(4) != length)
        return false;
    // For example, L = 1 gives a size of 5 + 0 + 2 = 7: there is no body, the checksum byte at
    // index 5 must equal 1, and index 6 must be the end byte.
    const qsizetype size = LeadLength + std::max(length - 1, 0) + TailLength;
    if (bytes.size() < size || at(size - 1) != End)
        return false;
    int sum = length;
    for (const char byte : bytes.sliced(LeadLength, size - LeadLength - TailLength))
        sum += static_cast<quint8>(byte);
    return at(size - 2) == sum % 256;
}

void TStandardFramer::Decode(QByteArrayView body)
{
    const auto at = [&](int i) { return static_cast<quint8>(body[i]); };
    // The low nibble of the first header byte gives the key length. An empty body reads as key
    // length 0 and then fails the size check without being indexed.
    const int keyLength = body.isEmpty() ? 0 : at(0) & 0x0F;
    if (body.size() < HeaderLength + keyLength || (at(0) & 0xF0) != 0xA0 || (at(1) & 0xF0) != FSide.receivedMark) {
        Fail();
        return;
    }
    FCrypter->Action = crDecrypt;
    FCrypter->KeyType = at(1) & 0x0F;
    FCrypter->KeyStr = body.sliced(HeaderLength, keyLength).toByteArray();
    FCrypter->DataStr = body.sliced(HeaderLength + keyLength).toByteArray();
    if (!FCrypter->Execute()) {
        Fail();
        return;
    }
    // Back to hunting before anyone hears of the frame.
    FState = Hunt;
    QueueMessage(FCrypter->DataStr, at(2));
    SetDeviceClass(at(3), at(4));
    DoGoodFrame();
}
