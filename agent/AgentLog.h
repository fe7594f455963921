#pragma once

#include <QLoggingCategory>

// Traffic and line trouble of the agent link ("zentrel.agent").
Q_DECLARE_LOGGING_CATEGORY(lcAgent)
