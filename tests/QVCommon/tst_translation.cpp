/*
 * Checks text lookup. Until the German catalogues are installed, Tr returns its English key and
 * the language is "en". Afterwards known texts come back in German whatever the locale settings,
 * and unknown texts come back unchanged. Qt Test runs slots in declaration order, so the English
 * test must stay first.
 */
#include "GermanTexts.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QTest>

// Texts follow the operator's language once the catalogues are installed.
class TestTranslation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void beforeInstall_textsStayEnglish()
    {
        QCOMPARE(Tr("About"), QStringLiteral("About"));
        QCOMPARE(Translations::CurrentLanguage(), QStringLiteral("en"));
    }

    void german_evenWithoutLocaleSettings()
    {
        InstallGermanTexts();
        QCOMPARE(Tr("User:"), QStringLiteral("Benutzer:"));
        QCOMPARE(Tr("Version %1").arg(QStringLiteral("1.0.0.0")), QStringLiteral("Version 1.0.0.0"));
        QCOMPARE(Translations::CurrentLanguage(), QStringLiteral("de"));
        QCOMPARE(Tr("a text nobody translated"), QStringLiteral("a text nobody translated"));
        QCOMPARE(VendorTr("Corvane"), QStringLiteral("Corvane"));
    }
};

QTEST_GUILESS_MAIN(TestTranslation)
#include "tst_translation.moc"
