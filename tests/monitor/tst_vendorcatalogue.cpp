/*
 * Builds a temporary locale folder holding the installed German catalogue and the vendor catalogue
 * made for the test, then installs German texts from it. The tests check that the vendor catalogue
 * swaps names in a vendor text, the main window caption and a link head's product text, while the
 * program's own texts stay German. initTestCase must run first, because every later test reads the
 * texts it installed.
 */
#include "GermanTexts.h"
#include "LinkheadClassStatus.h"
#include "MainWindow.h"
#include "Translation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A vendor catalogue dropped into the locale folder renames the brand, the
// program and a product series; the program's own texts keep their language.
class TestVendorCatalogue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(locale.isValid());
        const QString messages = locale.filePath(QStringLiteral("de/LC_MESSAGES"));
        QVERIFY(QDir().mkpath(messages));
        // The program's catalogue is copied as default.mo so that it sits beside vendor.mo in the
        // same de folder; without it the About check below would find no German text.
        const QString german = Translations::DefaultLocaleDir() + QStringLiteral("/de/LC_MESSAGES/default.mo");
        QVERIFY(QFile::copy(german, messages + QStringLiteral("/default.mo")));
        QVERIFY(QFile::copy(QStringLiteral(VENDOR_CATALOGUE), messages + QStringLiteral("/vendor.mo")));

        InstallGermanTexts(locale.path());
    }

    void renamedNames_reachCaptionAndProductTexts()
    {
        QCOMPARE(VendorTr("Corvane"), QStringLiteral("Halvoro"));
        QCOMPARE(TfrmMain::Caption(), QStringLiteral("Halvoro Lichtwacht"));

        TDeviceClassStatus deviceClass;
        TLinkheadClassStatus headClass(deviceClass);
        // The test expects device class 2 with head value 5 to give a renamed series, and device
        // class 1 with head value 2 to give a series that the vendor catalogue leaves as it is.
        deviceClass.SetValue(2);
        headClass.SetValue(5);
        QCOMPARE(headClass.GetText(), QStringLiteral("Sternlauf 155"));
        deviceClass.SetValue(1);
        headClass.SetValue(2);
        QCOMPARE(headClass.GetText(), QStringLiteral("Vorda Series 622")); // not renamed, kept
    }

    void programTexts_stayInTheUsersLanguage()
    {
        QCOMPARE(Tr("About"), QStringLiteral("Info"));
        QCOMPARE(Translations::CurrentLanguage(), QStringLiteral("de"));
    }

private:
    QTemporaryDir locale;
};

QTEST_GUILESS_MAIN(TestVendorCatalogue)
#include "tst_vendorcatalogue.moc"
