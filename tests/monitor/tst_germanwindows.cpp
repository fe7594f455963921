/*
 * Checks that, with German texts installed once for the run, the main window's menus, the link
 * window's tab captions and unit picture labels, and its link-down state read in German. The
 * settings sandbox member lives as long as the test object, so every slot runs against it. Texts
 * collects captions and skips separators, so menu lists compare without them.
 */
#include "GermanTexts.h"
#include "LinkWindowFixture.h"
#include "LinkHeadWindow.h"
#include "MainWindow.h"
#include "SettingsSandbox.h"
#include "Translation.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

namespace {

QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

} // namespace

// An operator who reads German: LANGUAGE=de turns the windows German.
class TestGermanWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        InstallGermanTexts();
    }

    void mainWindowMenus_areGerman()
    {
        TQvDataModule vendors;
        TfrmMain window(TVerInfoRes(QStringLiteral(":/version/ZentrelPC.ver")));
        QCOMPARE(Texts(window.menuBar()->actions()),
                 (QStringList{QStringLiteral("&Datei"), QStringLiteral("&Daten"), QStringLiteral("&Fenster"),
                              QStringLiteral("&Hilfe")}));
        // The last entry of the first menu, Datei, must read Beenden.
        QCOMPARE(window.menuBar()->actions().first()->menu()->actions().last()->text(), QStringLiteral("&Beenden"));
    }

    void linkWindowTabs_areGerman()
    {
        TfrmFELinkhead window;
        const auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("pageControlLinkHead"));
        QVERIFY(tabs);
        QStringList captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions << tabs->tabText(i);
        // Only the first two captions are compared, but the English Test Modes caption must appear
        // on no tab.
        QCOMPARE(captions.mid(0, 2), (QStringList{QStringLiteral("Alarme"), QStringLiteral("Schwellen")}));
        QVERIFY2(!captions.contains(QStringLiteral("Test Modes")), qPrintable(captions.join(QLatin1Char(','))));
    }

    // German words run longer than the English ones the picture was drawn with.
    void unitPictureLabels_showTheirWholeText_sideBySide()
    {
        TfrmFELinkhead window;
        const auto* panel = window.findChild<QWidget*>(QStringLiteral("panelGraphicImage"));
        QList<const QLabel*> labels;
        for (const QLabel* label : panel->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->objectName() != QLatin1String("lblRaw")) // never shown
                labels << label;
        QVERIFY(labels.size() >= 5);
        for (const QLabel* label : labels) {
            const QString name = label->objectName() + QLatin1Char(' ') + label->text();
            // Each label must be as wide as its text asks, lie inside the panel and overlap no
            // other label.
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
            QVERIFY2(panel->rect().contains(label->geometry()), qPrintable(name));
            for (const QLabel* other : labels)
                QVERIFY2(other == label || !other->geometry().intersects(label->geometry()), qPrintable(name));
        }
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("lblBarCaption"))->text(), QStringLiteral("Balken"));
    }

    void linkDown_temperatureNotAvailable_powerGreyed_inGerman()
    {
        TLinkWindowFixture shown;
        const QLabel* temperature = shown.Label("lblInternalTemperature");
        // 35°C is the reading while the link is up; after ceClosed the label shows the German
        // not-available text, trailing space included, and it and both power values are greyed.
        QCOMPARE(temperature->text(), QStringLiteral("35\u00B0C"));
        shown.fixture.GoDown(ceClosed);
        QCOMPARE(temperature->text(), QStringLiteral("k. A. "));
        QVERIFY(!temperature->isEnabled());
        QVERIFY(!shown.Label("lblBarValue")->isEnabled());
        QVERIFY(!shown.Label("lblDbmValue")->isEnabled());
    }

private:
    TSettingsSandbox settings;
};

QTEST_MAIN(TestGermanWindows)
#include "tst_germanwindows.moc"
