/*
 * Checks the message form's layout arithmetic without any widget. It covers the rounding of
 * MulDiv, the rectangles TMessageFormLayout derives from given measures of characters, text and
 * buttons, their mirroring across the client width, and Measure, which turns a font, a message and
 * captions into those measures. The layout rows hand the measures in directly, so each expected
 * rectangle can be added up by hand.
 */
#include "MessageFormLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QTest>

// The message form's layout arithmetic, from character metrics to rectangles.
class TestMessageFormLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mulDiv_roundsHalfAwayFromZero_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("numerator");
        QTest::addColumn<int>("denominator");
        QTest::addColumn<int>("result");
        QTest::newRow("exact") << 8 << 7 << 4 << 14;
        // 10 * 7 = 70, and 70 / 4 = 17.5, which rounds up to 18.
        QTest::newRow("half up") << 10 << 7 << 4 << 18;
        // 130 / 8 = 16.25 gives 16. In the next row, 182 / 8 = 22.75 gives 23.
        QTest::newRow("below half") << 10 << 13 << 8 << 16;
        QTest::newRow("above half") << 14 << 13 << 8 << 23;
        // -70 / 4 = -17.5 rounds to -18, away from zero rather than towards positive.
        QTest::newRow("negative half") << -10 << 7 << 4 << -18;
        // 50000 * 50000 is 2.5e9, which is beyond int, so the product has to be kept wider before
        // dividing by 4 to reach 625000000.
        QTest::newRow("no overflow") << 50000 << 50000 << 4 << 625000000;
    }
    void mulDiv_roundsHalfAwayFromZero()
    {
        QFETCH(int, number);
        QFETCH(int, numerator);
        QFETCH(int, denominator);
        QTEST(MulDiv(number, numerator, denominator), "result");
    }

    void layout_placesIconMessageAndButtons_data()
    {
        QTest::addColumn<QSize>("charSize");
        QTest::addColumn<QSize>("textSize");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<int>("buttonCount");
        QTest::addColumn<int>("widestCaption");
        QTest::addColumn<QSize>("clientSize");
        QTest::addColumn<QRect>("iconRect");
        QTest::addColumn<QRect>("messageRect");
        QTest::addColumn<QRect>("firstButton");
        QTest::addColumn<QRect>("lastButton");
        // Margins 14 x 16, spacing 18 x 20, buttons 88 x 28, 7 apart; one line grows to the icon's 32.
        QTest::newRow("icon, one button, short line")
            << QSize(7, 16) << QSize(200, 16) << true << 1 << 40 << QSize(278, 112) << QRect(14, 16, 32, 32)
            << QRect(64, 16, 200, 16) << QRect(95, 68, 88, 28) << QRect(95, 68, 88, 28);
        // Buttons widen to the caption + 8 and the button row is wider than the text.
        QTest::newRow("no icon, wide captions")
            << QSize(6, 13) << QSize(120, 39) << false << 3 << 90 << QSize(330, 104) << QRect()
            << QRect(12, 13, 120, 39) << QRect(12, 68, 98, 23) << QRect(220, 68, 98, 23);
        // Text taller than the icon keeps its height; odd space halves downwards.
        QTest::newRow("icon, tall text, two buttons")
            << QSize(7, 16) << QSize(300, 48) << true << 2 << 30 << QSize(378, 128) << QRect(14, 16, 32, 32)
            << QRect(64, 16, 300, 48) << QRect(97, 84, 88, 28) << QRect(192, 84, 88, 28);
        // With no buttons the expected height is still 16 + 32 + 20 + 28 + 16 = 112, counting a
        // spacing and a button band. With 8-pixel characters the width is 16 + 32 + 20 + 100 + 16
        // = 184, and the message starts at 16 + 32 + 20 = 68.
        QTest::newRow("no buttons")
            << QSize(8, 16) << QSize(100, 16) << true << 0 << 0 << QSize(184, 112) << QRect(16, 16, 32, 32)
            << QRect(68, 16, 100, 16) << QRect() << QRect();
    }
    void layout_placesIconMessageAndButtons()
    {
        QFETCH(QSize, charSize);
        QFETCH(QSize, textSize);
        QFETCH(bool, hasIcon);
        QFETCH(int, buttonCount);
        QFETCH(int, widestCaption);
        // The measures are passed in directly: character size, text size, whether there is an
        // icon, the button count and the widest caption.
        const TMessageFormLayout layout({charSize, textSize, hasIcon, buttonCount, widestCaption});
        // For the first row the width is 14 + 32 + 18 + 200 + 14 = 278 and the height is 16 + 32 +
        // 20 + 28 + 16 = 112. Its button starts at (278 - 88) / 2 = 95, and 16 + 32 + 20 = 68
        // down.
        QTEST(layout.ClientSize(), "clientSize");
        if (hasIcon)
            QTEST(layout.IconRect(), "iconRect");
        QTEST(layout.MessageRect(), "messageRect");
        if (buttonCount > 0) {
            // In the tall-text row two buttons span 88 + 7 + 88 = 183, and (378 - 183) / 2 = 97.5
            // gives 97. The second button starts at 97 + 88 + 7 = 192.
            QTEST(layout.ButtonRect(0), "firstButton");
            QTEST(layout.ButtonRect(buttonCount - 1), "lastButton");
        }
    }

    void mirrored_reflectsAcrossTheClientWidth()
    {
        const TMessageFormLayout layout({QSize(7, 16), QSize(200, 16), true, 1, 40});
        // Mirroring maps x to width - x - w: 278 - 14 - 32 = 232 for the icon and 278 - 64 - 200 =
        // 14 for the message. y and size stay unchanged.
        QCOMPARE(layout.Mirrored(layout.IconRect()), QRect(232, 16, 32, 32));
        QCOMPARE(layout.Mirrored(layout.MessageRect()), QRect(14, 16, 200, 16));
    }

    void measure_wrapsAtMaximumAndIgnoresMnemonics()
    {
        QFont font;
        // A fixed pixel size keeps the metrics independent of screen resolution.
        font.setPixelSize(13);
        const QFontMetrics metrics(font);
        const QString longMessage = QStringLiteral("The link head stopped answering. ").repeated(20);
        const TMessageFormMeasures wrapped =
            TMessageFormLayout::Measure(font, longMessage, 300, true, {QStringLiteral("&Yes"), QStringLiteral("N&o to All")});
        QVERIFY(wrapped.TextSize.width() <= 300);
        // Twenty repetitions of the sentence cannot fit into 300 pixels in fewer than five lines.
        QVERIFY(wrapped.TextSize.height() >= 5 * metrics.height());
        QCOMPARE(wrapped.ButtonCount, 2);
        // The widest caption is measured with its ampersand removed.
        QCOMPARE(wrapped.WidestCaption, metrics.size(Qt::TextSingleLine, QStringLiteral("No to All")).width());
        QCOMPARE(wrapped.CharSize.height(), metrics.height());
        QVERIFY(wrapped.CharSize.width() > 0);

        // With no icon and no captions, a short message keeps its single-line size and the widest
        // caption is 0.
        const TMessageFormMeasures oneLine = TMessageFormLayout::Measure(font, QStringLiteral("Ready"), 300, false, {});
        QCOMPARE(oneLine.TextSize, metrics.size(Qt::TextSingleLine, QStringLiteral("Ready")));
        QCOMPARE(oneLine.WidestCaption, 0);
    }
};

QTEST_MAIN(TestMessageFormLayout)
#include "tst_messageformlayout.moc"
