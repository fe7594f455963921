#include "ConnectionLog.h"

// Hex dumps stay off unless switched on.
Q_LOGGING_CATEGORY(lcConnection, "zentrel.connection", QtInfoMsg)
