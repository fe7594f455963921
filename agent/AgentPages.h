#pragma once

#include "AgentSettings.h"

class TCommandQueue;

// What showing a page does to the agent's fields and the send queue: the
// page's fields are emptied and its read requests replace whatever was still
// queued for the page shown before.
namespace AgentPages {

// The read requests of a page, as hex text lines.
QStringList ReadRequests(TAgentPage page, int zizRows);
// Empties the page's fields and queues its read requests (the Port page
// reads nothing and leaves the queue alone).
void Refresh(TAgentPage page, TAgentSettings& settings, TCommandQueue& sendQueue);

} // namespace AgentPages
