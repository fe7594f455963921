/*
 * Exercises two widgets. TLedBtn draws its lamp from an SVG resource chosen by colour, with gray
 * as the fallback. TFormDebug's list of debug lines ignores lines while the window is hidden and
 * is emptied by F8.
 */
#include "FormDebug.h"
#include "LedBtn.h"

#include <QFile>
#include <QListWidget>
#include <QTest>

// The lamp button and the debug window.
class TestSmallWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newLamp_isGreen()
    {
        TLedBtn lamp;
        QCOMPARE(lamp.ActiveLight(), LedGreen);
        QVERIFY(!lamp.icon().isNull());
    }

    void lampResources_existForEveryColour_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QString>("resource");
        // The array is indexed by colour value, so its order must match TLedBtnColor from LedRed
        // to LedWhite; the names also form the resource file names.
        const char* names[] = {"red", "blue", "green", "yellow", "mangenta", "gray", "cyan", "white"};
        for (int color = LedRed; color <= LedWhite; ++color)
            QTest::newRow(names[color]) << color << QStringLiteral(":/configurator/lamps/%1.svg").arg(QLatin1String(names[color]));
        // A value outside the enum must still map to an existing file, the gray lamp.
        QTest::newRow("no lamp of its own") << 42 << QStringLiteral(":/configurator/lamps/gray.svg");
    }
    void lampResources_existForEveryColour()
    {
        QFETCH(int, color);
        QFETCH(QString, resource);
        QCOMPARE(TLedBtn::LampResource(static_cast<TLedBtnColor>(color)), resource);
        QVERIFY(QFile::exists(resource));
    }

    void settingTheShownColour_keepsTheGlyph()
    {
        TLedBtn lamp;
        lamp.SeTLedBtnColor(LedRed);
        QCOMPARE(lamp.ActiveLight(), LedRed);
        // The icon's cache key identifies the pixmaps; setting the colour already shown must keep
        // it, so no new icon is built.
        const qint64 red = lamp.icon().cacheKey();
        lamp.SeTLedBtnColor(LedRed);
        QCOMPARE(lamp.icon().cacheKey(), red);
        lamp.SeTLedBtnColor(LedGray);
        QVERIFY(lamp.icon().cacheKey() != red);
        // The lamps differ in colour, not only in name.
        const QImage gray = lamp.icon().pixmap(24).toImage();
        lamp.SeTLedBtnColor(LedRed);
        QVERIFY(lamp.icon().pixmap(24).toImage() != gray);
    }

    void debugWindow_dropsLinesWhileHidden_andF8Clears()
    {
        TFormDebug debug;
        // Lines added before the window is shown are dropped, not kept for later.
        debug.AddToDebugBox(QStringLiteral("lost"));
        QCOMPARE(debug.HSLBDebug()->count(), 0);
        debug.show();
        QVERIFY(QTest::qWaitForWindowExposed(&debug));
        debug.AddToDebugBox(QStringLiteral("DD 00 01"));
        debug.AddToDebugBox(QStringLiteral("7E 01"));
        QCOMPARE(debug.HSLBDebug()->count(), 2);
        // The current row follows the newest line, here index 1 of 2.
        QCOMPARE(debug.HSLBDebug()->currentRow(), 1);
        // F7 leaves the count unchanged, while F8 empties the list.
        QTest::keyClick(debug.HSLBDebug(), Qt::Key_F7);
        QCOMPARE(debug.HSLBDebug()->count(), 2);
        QTest::keyClick(debug.HSLBDebug(), Qt::Key_F8);
        QCOMPARE(debug.HSLBDebug()->count(), 0);
    }
};

QTEST_MAIN(TestSmallWidgets)
#include "tst_smallwidgets.moc"
