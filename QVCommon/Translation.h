#pragma once

#include <QString>

// Texts are English message ids looked up in gettext catalogues: domain
// "default" for the programs' texts, "vendor" for product and program names so
// that a vendor catalogue can rename them without a rebuild. Until Install is
// called both return the English text.
QString Tr(const char* msgid);
QString VendorTr(const char* msgid);

// Marks a text for extraction where it is translated later.
constexpr const char* TrNoop(const char* msgid) { return msgid; }

namespace Translations {

// Binds both domains to <localeDir>/<language>/LC_MESSAGES/<domain>.mo and
// takes the language from the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
void Install(const QString& localeDir);
// "locale" beside the executable in a build tree, share/zentrel/locale when installed.
QString DefaultLocaleDir();
// Language code of the catalogues in use, such as "de"; "en" when untranslated.
QString CurrentLanguage();

} // namespace Translations
