#include "GermanTexts.h"
#include "LinkHeadWindow.h"
#include "MainWindow.h"
#include "Translation.h"
#include "Vendorize.h"
#include "VerInfo.h"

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
        QCOMPARE(captions.mid(0, 2), (QStringList{QStringLiteral("Alarme"), QStringLiteral("Schwellen")}));
        QVERIFY2(!captions.contains(QStringLiteral("Test Modes")), qPrintable(captions.join(QLatin1Char(','))));
    }
};

QTEST_MAIN(TestGermanWindows)
#include "tst_germanwindows.moc"
