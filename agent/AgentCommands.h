#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QString>

class TAgentSettings;
class TCommandQueue;

// A field whose text cannot be sent: not a number from 0 to 255, not an IP
// address, or a text Latin-1 cannot hold.
class EAgentCommand : public Exception {
public:
    using Exception::Exception;
};

// The write commands of the store buttons, built from the settings model and
// appended to the send queue in order. A field that does not convert stops
// the build with EAgentCommand; commands queued before it stay queued.
namespace AgentCommands {

constexpr int SnmpTextLimit = 250;
constexpr int ShortTextLimit = 64;
// The places of the trap destination list.
constexpr int TrapPlaces = 10;

// The agent keeps texts as Latin-1 bytes.
bool FitsLatin1(const QString& text);
// What the operator is told about a text that does not.
QString Latin1Failure();
// The text's bytes (Latin-1), cut to limit bytes; EAgentCommand for a text
// Latin-1 cannot hold.
QByteArray Text(const QString& text, int limit);
// "a.b.c.d" as four bytes, most significant first; an empty part reads 0.
QByteArray IpAddress(const QString& text);
// A decimal number from 0 to 255 as one byte.
char Byte(const QString& text);

void StoreIp(const TAgentSettings& settings, TCommandQueue& queue);
// A message may carry at most maxMessageLength bytes (less on a serial
// link): longer texts are cut to fit and status panel 1 says so.
void StoreSnmp(TAgentSettings& settings, TCommandQueue& queue, int maxMessageLength);
void StoreCommunities(const TAgentSettings& settings, TCommandQueue& queue);
void StoreTraps(const TAgentSettings& settings, TCommandQueue& queue);
void SetClock(const TAgentSettings& settings, TCommandQueue& queue);
// Rows 0 to 27 have a command; for other rows nothing is queued (false).
bool StoreZizDescription(int row, const QString& text, TCommandQueue& queue);

} // namespace AgentCommands
