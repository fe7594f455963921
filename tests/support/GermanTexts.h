#pragma once

#include "Translation.h"

// Texts in German from the catalogues in localeDir, as on a desktop whose
// session sets nothing but LANGUAGE=de.
inline void InstallGermanTexts(const QString& localeDir = Translations::DefaultLocaleDir())
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        qunsetenv(name);
    qputenv("LANGUAGE", "de");
    Translations::Install(localeDir);
}
