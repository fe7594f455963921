#pragma once

#include "AgentSettings.h"

class TCommandQueue;

// What showing a page does to the agent's fields and the send queue: the
// page's fields are emptied and its read requests replace whatever was still
// queued for the page shown before.
namespace AgentPages {

// The most rows a ZIZ list has, whatever the device.
constexpr int MostZizRows = 30;

// The read requests of a page, as hex text lines.
QStringList ReadRequests(TAgentPage page, int zizRows);
// The read request of a ZIZ row's description: D7 10, D7 11, then D7 12 nn.
QString ZizDescriptionRead(int row);
// One of the pages' read requests, not a command that changes the agent.
bool IsReadRequest(const QString& line);
// The page's fields no longer hold what the agent answered.
void ForgetAnswers(TAgentPage page, TAgentSettings& settings);
// Empties the page's fields and queues its read requests (the Port page
// reads nothing and leaves the queue alone).
void Refresh(TAgentPage page, TAgentSettings& settings, TCommandQueue& sendQueue);

} // namespace AgentPages
