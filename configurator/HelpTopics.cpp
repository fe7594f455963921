/*
 * Builds the help book on first call, as a function-local static, from a table that pairs help
 * context numbers with HTML page names under the configurator book, and returns that same instance
 * to every later caller.
 */
#include "HelpTopics.h"

const THelpBook& HelpTopics::Book()
{
    static const THelpBook book(QStringLiteral("configurator"),
                                {{Contents, QStringLiteral("index.html")},
                                 {2, QStringLiteral("port.html")},
                                 {3, QStringLiteral("device.html")},
                                 {4, QStringLiteral("ip.html")},
                                 {5, QStringLiteral("snmp.html")},
                                 {6, QStringLiteral("communities.html")},
                                 {7, QStringLiteral("traps.html")},
                                 {8, QStringLiteral("clock.html")},
                                 {9, QStringLiteral("ziz.html")}});
    return book;
}
