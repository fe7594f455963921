#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The links among a help book's pages that lead nowhere, as "page -> link":
// a missing page, or a "#name" that the page does not define. Links to the web
// are not followed.
inline QStringList BrokenHelpLinks(const QDir& book)
{
    const auto read = [&book](const QString& page) {
        QFile file(book.filePath(page));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    static const QRegularExpression web(QStringLiteral("^[a-z]+:"));
    QStringList broken;
    for (const QString& page : book.entryList({QStringLiteral("*.html")})) {
        for (const auto& match : link.globalMatch(read(page))) {
            const QString target = match.captured(1);
            if (web.match(target).hasMatch())
                continue;
            const QString file = target.section(QLatin1Char('#'), 0, 0);
            const QString anchor = target.section(QLatin1Char('#'), 1);
            const QString linked = file.isEmpty() ? page : file;
            const bool found = book.exists(linked)
                && (anchor.isEmpty() || read(linked).contains(QStringLiteral("id=\"%1\"").arg(anchor)));
            if (!found)
                broken.append(page + QStringLiteral(" -> ") + target);
        }
    }
    return broken;
}
