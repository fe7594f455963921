#pragma once

#include <QStringList>

// The commands the operator stored that still wait in the send queue: every
// line that is not one of the pages' read requests. Showing another page
// drops the reads still waiting, never these.
QStringList PendingWrites(const QStringList& queued);
