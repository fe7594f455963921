#pragma once

#include <QLoggingCategory>

// Traffic and line events of the link layer; switch on with
// QT_LOGGING_RULES="zentrel.connection.debug=true" for a hex dump.
Q_DECLARE_LOGGING_CATEGORY(lcConnection)
