#include "Translation.h"

#include "ProgramFolders.h"

#include <QFile>

#include <clocale>
#include <cstring>
#include <libintl.h>

namespace {

bool installed = false;

const char* const defaultDomain = "default";
const char* const vendorDomain = "vendor";

QString Lookup(const char* domain, const char* msgid)
{
    return QString::fromUtf8(installed ? dgettext(domain, msgid) : msgid);
}

// gettext ignores LANGUAGE in the plain C locale, which is what a desktop
// without LANG gives. C.UTF-8 behaves the same for everything else.
void EnsureMessageLocale()
{
    const char* current = std::setlocale(LC_MESSAGES, nullptr);
    if (!current || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0)
        std::setlocale(LC_MESSAGES, "C.UTF-8");
}

} // namespace

QString Tr(const char* msgid)
{
    return Lookup(defaultDomain, msgid);
}

QString VendorTr(const char* msgid)
{
    return Lookup(vendorDomain, msgid);
}

void Translations::Install(const QString& localeDir)
{
    std::setlocale(LC_ALL, "");
    EnsureMessageLocale();
    const QByteArray dir = QFile::encodeName(localeDir);
    for (const char* domain : {defaultDomain, vendorDomain}) {
        bindtextdomain(domain, dir.constData());
        bind_textdomain_codeset(domain, "UTF-8");
    }
    installed = true;
}

QString Translations::DefaultLocaleDir()
{
    return ProgramFolders::Find(QStringLiteral("locale"));
}

QString Translations::CurrentLanguage()
{
    // Every catalogue carries its language in the header of the empty id.
    if (!installed)
        return QStringLiteral("en");
    const QString header = QString::fromUtf8(dgettext(defaultDomain, ""));
    const int start = header.indexOf(QLatin1String("Language: "));
    if (start < 0)
        return QStringLiteral("en");
    const int end = header.indexOf(QLatin1Char('\n'), start);
    const QString language = header.mid(start + 10, end - start - 10).trimmed();
    return language.isEmpty() ? QStringLiteral("en") : language;
}
