/*
 * Tests the power translators that turn a raw received power reading into signal bars or whole
 * dBm, the minimum and maximum each reports, and the factory that picks translators from a link
 * head class. MakeTranslator builds one from a name and NameOf maps a translator back to that name
 * by its dynamic type, so the factory test compares plain strings. The translation rows cover step
 * thresholds, rounding of halves, extrapolation past the end points and the extreme qint32 inputs.
 */
#include "LinkheadClassStatus.h"
#include "PowerTrans.h"

#include <QTest>

#include <limits>
#include <memory>

namespace {

// Any name not matched gives the 52 dBm translator.
std::unique_ptr<TPowerTranslator> MakeTranslator(const QString& name)
{
    if (name == QLatin1String("unidir bars"))
        return std::make_unique<TTranslatorUnidirBars>();
    if (name == QLatin1String("1.42G dBm"))
        return std::make_unique<TTranslator1G42dBm>();
    if (name == QLatin1String("old 155 bars"))
        return std::make_unique<TTranslatorOld155bars>();
    if (name == QLatin1String("new 155 bars"))
        return std::make_unique<TTranslatorNew155Bars>();
    if (name == QLatin1String("155 dBm"))
        return std::make_unique<TTranslator155dBm>();
    if (name == QLatin1String("52 bars"))
        return std::make_unique<TTranslator52Bars>();
    return std::make_unique<TTranslator52dBm>();
}

// A null translator reads as none, and a type matching no listed name reads as unexpected. typeid
// on a dereferenced polymorphic object gives its dynamic type; each comparison builds and discards
// a temporary translator.
QString NameOf(const TPowerTranslator* translator)
{
    const QString names[] = {QStringLiteral("unidir bars"), QStringLiteral("1.42G dBm"),
                             QStringLiteral("old 155 bars"), QStringLiteral("new 155 bars"),
                             QStringLiteral("155 dBm"), QStringLiteral("52 bars"), QStringLiteral("52 dBm")};
    if (!translator)
        return QStringLiteral("none");
    for (const QString& name : names)
        if (typeid(*translator) == typeid(*MakeTranslator(name)))
            return name;
    return QStringLiteral("unexpected");
}

constexpr qint32 lowest = std::numeric_limits<qint32>::min();
constexpr qint32 highest = std::numeric_limits<qint32>::max();

} // namespace

// Raw received power to signal bars and dBm, and which translator a head gets.
class TestPowerTrans : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translate_data()
    {
        QTest::addColumn<QString>("translator");
        QTest::addColumn<qint32>("raw");
        QTest::addColumn<qint32>("result");
        auto row = [](const char* name, qint32 raw, qint32 result) {
            QTest::addRow("%s %d", name, raw) << QString::fromLatin1(name) << raw << result;
        };
        // Steps: the highest threshold reached counts, none reached gives 0.
        row("unidir bars", 14, 0);
        row("unidir bars", 15, 1);
        row("unidir bars", 144, 9);
        row("unidir bars", 145, 10);
        row("unidir bars", 200, 10);
        row("unidir bars", lowest, 0);
        row("old 155 bars", 43, 0);
        row("old 155 bars", 44, 1);
        row("old 155 bars", 199, 9);
        row("old 155 bars", 200, 10);
        row("new 155 bars", 55, 0);
        row("new 155 bars", 56, 1);
        row("new 155 bars", 171, 7);
        row("new 155 bars", highest, 10);
        row("52 bars", 27, 0);
        row("52 bars", 28, 1);
        row("52 bars", 114, 8);
        row("52 bars", 180, 10);
        // Interpolation between the points, in whole dBm.
        row("155 dBm", 10, -45);  // -45.1
        row("155 dBm", 100, -36); // -36.46
        row("155 dBm", 242, -14);
        row("1.42G dBm", 15, -27);
        row("1.42G dBm", 152, -9); // -8.8
        // Halves go to the even neighbour.
        row("1.42G dBm", 72, -18); // -18.5
        row("1.42G dBm", 91, -16); // -15.5
        row("155 dBm", 46, -42);   // -41.5
        row("155 dBm", 78, -38);   // -38.5
        row("52 dBm", 108, -22);   // -21.5
        // Beyond the ends the first or last segment goes on.
        row("155 dBm", 5, -46);     // -45.81
        row("155 dBm", 263, -10);   // -10.5
        row("1.42G dBm", 160, -8);  // -7.77
        row("52 dBm", 0, -56);      // -55.53
        row("52 dBm", 300, -11);    // -11.11
        row("155 dBm", highest, 357913887); // no overflow at the ends of the range
        row("155 dBm", lowest, -306783425);
        // Two points at 90: a reading of 90 uses the segment from 90 to 91.
        row("52 dBm", 89, -26);
        row("52 dBm", 90, -24);
        row("52 dBm", 91, -23);
    }
    void translate()
    {
        QFETCH(QString, translator);
        QFETCH(qint32, raw);
        QFETCH(qint32, result);
        QCOMPARE(MakeTranslator(translator)->Translate(raw), result);
    }

    // Minimum and Maximum are fixed per translator and do not bound Translate: 155 dBm reports -43
    // as its minimum while a raw 10 translates to -45.
    void bounds_data()
    {
        QTest::addColumn<QString>("translator");
        QTest::addColumn<qint32>("minimum");
        QTest::addColumn<qint32>("maximum");
        for (const char* bars : {"unidir bars", "old 155 bars", "new 155 bars", "52 bars"})
            QTest::newRow(bars) << QString::fromLatin1(bars) << 0 << 10;
        QTest::newRow("1.42G dBm") << QStringLiteral("1.42G dBm") << -29 << -8;
        QTest::newRow("155 dBm") << QStringLiteral("155 dBm") << -43 << -15;
        QTest::newRow("52 dBm") << QStringLiteral("52 dBm") << -51 << -15;
    }
    void bounds()
    {
        QFETCH(QString, translator);
        QFETCH(qint32, minimum);
        QFETCH(qint32, maximum);
        const auto made = MakeTranslator(translator);
        QCOMPARE(made->Minimum(), minimum);
        QCOMPARE(made->Maximum(), maximum);
    }

    // Each row maps a device class and subclass to the expected bars and dBm translator names;
    // heads with no dBm translator get none, and an unset subclass or an unknown class gets none
    // for both.
    void factory_data()
    {
        QTest::addColumn<qint32>("c");
        QTest::addColumn<qint32>("s");
        QTest::addColumn<QString>("bars");
        QTest::addColumn<QString>("dBm");
        const QString unidir = QStringLiteral("unidir bars"), none = QStringLiteral("none");
        QTest::newRow("first 155") << 2 << 1 << QStringLiteral("old 155 bars") << QStringLiteral("155 dBm");
        QTest::newRow("later 155") << 2 << 4 << QStringLiteral("new 155 bars") << QStringLiteral("155 dBm");
        QTest::newRow("Rivasse 155") << 2 << 5 << QStringLiteral("new 155 bars") << QStringLiteral("155 dBm");
        QTest::newRow("series 155") << 3 << 3 << QStringLiteral("new 155 bars") << QStringLiteral("155 dBm");
        QTest::newRow("52") << 2 << 2 << QStringLiteral("52 bars") << QStringLiteral("52 dBm");
        QTest::newRow("series 52") << 6 << 2 << QStringLiteral("52 bars") << QStringLiteral("52 dBm");
        QTest::newRow("1.42G") << 1 << 7 << unidir << QStringLiteral("1.42G dBm");
        QTest::newRow("series 1.42G") << 8 << 6 << unidir << QStringLiteral("1.42G dBm");
        QTest::newRow("622") << 1 << 2 << unidir << none;
        QTest::newRow("20") << 1 << 1 << unidir << none;
        QTest::newRow("20 of class 2") << 2 << 3 << unidir << none;
        QTest::newRow("1.25G") << 5 << 5 << unidir << none;
        QTest::newRow("2.5G") << 1 << 6 << unidir << none;
        QTest::newRow("no subclass") << 2 << 0 << none << none;
        QTest::newRow("no head") << 254 << 1 << none << none;
    }
    void factory()
    {
        QFETCH(qint32, c);
        QFETCH(qint32, s);
        QFETCH(QString, bars);
        QFETCH(QString, dBm);
        TDeviceClassStatus deviceClass;
        deviceClass.SetValue(c);
        // The head class reads its subclass against deviceClass, so the class is set first.
        TLinkheadClassStatus headClass(deviceClass);
        headClass.SetValue(s);
        QObject owner;
        // A kind that is neither bars nor dBm, 2 here, must give no translator.
        QCOMPARE(NameOf(TPowerTranslatorFactory::CreateTranslator(headClass, &owner, tkBars)), bars);
        QCOMPARE(NameOf(TPowerTranslatorFactory::CreateTranslator(headClass, &owner, tkDbm)), dBm);
        QCOMPARE(NameOf(TPowerTranslatorFactory::CreateTranslator(headClass, &owner, 2)), QStringLiteral("none"));
        // Every child of owner must be a translator, and the child count must equal the number of
        // names that are not none, so each created translator is parented to owner and no null
        // result creates an object.
        for (QObject* child : owner.children())
            QVERIFY(dynamic_cast<TPowerTranslator*>(child));
        QCOMPARE(owner.children().size(), int(bars != QLatin1String("none")) + int(dBm != QLatin1String("none")));
    }
};

QTEST_APPLESS_MAIN(TestPowerTrans)
#include "tst_powertrans.moc"
