#include "AgentLog.h"

// Warnings by default; QT_LOGGING_RULES="zentrel.agent.debug=true" dumps the traffic.
Q_LOGGING_CATEGORY(lcAgent, "zentrel.agent", QtWarningMsg)
