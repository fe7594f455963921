#include "HelpTopics.h"

#include <QCoreApplication>
#include <QDir>

namespace HelpTopics {

QString PageFor(int context)
{
    // The contexts of the main window's pages, Port (2) to ZIZ (9).
    static const char* const pages[] = {"port.html",        "device.html", "ip.html",    "snmp.html",
                                        "communities.html", "traps.html",  "clock.html", "ziz.html"};
    constexpr int firstPage = 2;
    const int index = context - firstPage;
    if (index < 0 || index >= static_cast<int>(std::size(pages)))
        return QStringLiteral("index.html");
    return QLatin1String(pages[index]);
}

QString Directory()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = QStringLiteral("help/configurator");
    if (programDir.exists(beside))
        return programDir.filePath(beside);
    return QDir::cleanPath(programDir.filePath(QStringLiteral("../share/zentrel/help/configurator")));
}

} // namespace HelpTopics
