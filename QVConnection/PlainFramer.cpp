/*
 * Builds and parses the plain frames. Step walks one byte at a time from Hunt through address,
 * length, data, checksum and end byte, summing every byte before the checksum. A wrong checksum or
 * end byte calls Fail, and a good end byte returns to Hunt and hands the data to Accept.
 * StartsWholeFrame checks the same rules on a byte view without touching the parser's state.
 */
#include "PlainFramer.h"

#include "ConnectionLog.h"

#include <algorithm>

namespace {

constexpr quint8 Start = 0x68;
constexpr quint8 End = 0xFF;

// Numbered on from Hunt, which is 1.
enum { Address = 2, Length, Body, Checksum, EndByte };

} // namespace

TPlainFramer::TPlainFramer(QObject* owner, bool withAddress)
    : TFramer(owner, Start, withAddress ? 3 : 2, End), FWithAddress(withAddress)
{
}

TCommBytes TPlainFramer::Frame(const TCommMessage& message)
{
    if (message.Data.size() > MaxDataLength) {
        qCWarning(lcConnection) << "refused to frame a message of" << message.Data.size() << "bytes";
        return {};
    }
    // Example: three data bytes give length 5, and MaxDataLength keeps the length within one byte.
    const auto length = static_cast<quint8>(message.Data.size() + 2);
    TCommBytes frame;
    frame.reserve(message.Data.size() + 6);
    frame.append(static_cast<char>(Start));
    if (FWithAddress)
        frame.append(static_cast<char>(message.Address));
    frame.append(static_cast<char>(length));
    frame.append(message.Data);
    int sum = 0;
    // The sum covers the start, address, length and data bytes; for example, 0x68, length 3 and
    // data 0x01 give 108.
    for (const char byte : std::as_const(frame))
        sum += static_cast<quint8>(byte);
    frame.append(static_cast<char>(sum % 128));
    frame.append(static_cast<char>(End));
    return frame;
}

void TPlainFramer::Step(quint8 byte)
{
    switch (FState) {
    case Hunt:
        if (byte == Start) {
            FSum = Start;
            FState = FWithAddress ? Address : Length;
        }
        return;
    case Address:
        FSum += byte;
        FState = Length;
        return;
    case Length:
        FLength = byte;
        FSum += byte;
        // A length of 2 or less means the frame carries no data.
        FState = FLength <= 2 ? Checksum : Body;
        return;
    case Body:
        // Asks for the data bytes still owed: with lead 2 and length 5, the first data byte has
        // Taken() 3 and asks for all 3.
        for (const char each : TakeRun(FLength - 2 - (Taken() - 1 - FLeadLength)))
            FSum += static_cast<quint8>(each);
        if (Taken() - FLeadLength >= FLength - 2)
            FState = Checksum;
        return;
    case Checksum:
        if (byte == FSum % 128)
            FState = EndByte;
        else
            Fail();
        return;
    case EndByte:
        if (byte != End) {
            Fail();
            return;
        }
        // Back to hunting before anyone hears of the frame, so that a
        // handler may feed further bytes.
        FState = Hunt;
        // The data is the frame minus its lead, checksum and end byte: lead 2 and length 5 give 7
        // bytes, 3 of them data.
        Accept(FrameBytes(FLeadLength, Taken() - FLeadLength - 2));
        DoGoodFrame();
        return;
    }
}

bool TPlainFramer::StartsWholeFrame(QByteArrayView bytes) const
{
    if (bytes.size() < FLeadLength || static_cast<quint8>(bytes[0]) != Start)
        return false;
    const int length = static_cast<quint8>(bytes[FLeadLength - 1]);
    // The max keeps a length of 0 or 1 as an empty body, as Step does.
    const qsizetype size = FLeadLength + std::max(length - 2, 0) + 2;
    if (bytes.size() < size || static_cast<quint8>(bytes[size - 1]) != End)
        return false;
    int sum = 0;
    for (const char byte : bytes.first(size - 2))
        sum += static_cast<quint8>(byte);
    return static_cast<quint8>(bytes[size - 2]) == sum % 128;
}
