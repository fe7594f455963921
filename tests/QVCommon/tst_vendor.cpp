/*
 * Checks TQvDataModule's brand rows and DeviceTypeName. Creating a module selects row 0, and
 * SelectVendor changes the row that the global CurrentVendor reports and that DeviceTypeName
 * builds names from, so each test creates its own module before reading either. Rows can also be
 * read directly through Vendor with the module's row constants.
 */
#include "Vendorize.h"

#include <QGuiApplication>
#include <QTest>

// Brand rows and the device type names built from the selected brand.
class TestVendor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstBrand_isSelectedAtCreation()
    {
        TQvDataModule module;
        QCOMPARE(CurrentVendor().vendorName, QStringLiteral("Corvane"));
        QCOMPARE(CurrentVendor().managerPacName, QStringLiteral("ZentrelPAC"));
        QVERIFY(!CurrentVendor().logo().isNull());
        QVERIFY(module.Vendor(TQvDataModule::VendorHalberk).logo().isNull());
        QVERIFY(!module.Vendor(TQvDataModule::VendorIsmora).logo().isNull());
    }

    void selectVendor_outOfRangeSelectsFirst()
    {
        TQvDataModule module;
        // Index 3 selects the fourth row, and -1, 4 and 99 all fall back to row 0; reselecting 3
        // before each attempt makes that fallback visible as a change.
        module.SelectVendor(3);
        QCOMPARE(CurrentVendor().vendorName, QStringLiteral("Jenvik"));
        for (int index : {-1, 4, 99}) {
            module.SelectVendor(3);
            module.SelectVendor(index);
            QCOMPARE(CurrentVendor().vendorName, QStringLiteral("Corvane"));
        }
    }

    void rows_holdTheirNames()
    {
        TQvDataModule module;
        const TVendorLoader& halberk = module.Vendor(TQvDataModule::VendorHalberk);
        QCOMPARE(halberk.seriesQuenra, QStringLiteral("Nimbra 3.0"));
        QCOMPARE(halberk.managerPcName, QStringLiteral("Nimbra Manager PC"));
        QCOMPARE(halberk.managerAicName, QStringLiteral("Nimbra Manager AIC"));
        const TVendorLoader& ismora = module.Vendor(TQvDataModule::VendorIsmora);
        QCOMPARE(ismora.nameSeparator, QStringLiteral("-"));
        QCOMPARE(ismora.seriesRivasse, QStringLiteral("Ostrel Lumark400"));
        QCOMPARE(ismora.managerPcName, QStringLiteral("Ostrel Console2000 PC"));
        QCOMPARE(ismora.managerPacName, QStringLiteral("ZentrelPAC"));
        const TVendorLoader& jenvik = module.Vendor(TQvDataModule::VendorJenvik);
        QCOMPARE(jenvik.managerPacName, QStringLiteral("Optic Link Console PAC"));
        QCOMPARE(jenvik.rateUldane, QStringLiteral("1.42G"));
        // A default-constructed row has empty names.
        QCOMPARE(TVendorLoader().seriesVorda, QString());
    }

    // Codes are hex byte texts matched as text, so "fe 03" does not match the entry written "FE
    // 03". An empty code gives "Unknown device", and a longer code such as "00 02 07" matches by
    // its first bytes. Row names count from 1, so "row 4" is vendor index 3.
    void deviceTypeName_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("tamrix") << 0 << QStringLiteral("01 05") << QStringLiteral("Tamrix 2.5G");
        QTest::newRow("rivasse") << 0 << QStringLiteral("02 05") << QStringLiteral("Rivasse 155");
        QTest::newRow("uldane") << 0 << QStringLiteral("01 07") << QStringLiteral("Uldane 1.42G");
        QTest::newRow("empty slot") << 0 << QStringLiteral("FE 03") << QStringLiteral("Empty slot");
        QTest::newRow("lower case unknown") << 0 << QStringLiteral("fe 03") << QStringLiteral("Unknown device");
        QTest::newRow("empty code") << 0 << QString() << QStringLiteral("Unknown device");
        QTest::newRow("longer text by beginning") << 0 << QStringLiteral("00 02 07") << QStringLiteral("Zentrel MPA");
        QTest::newRow("not in table") << 0 << QStringLiteral("07 01") << QStringLiteral("Unknown device");
        QTest::newRow("row 4 MPA") << 3 << QStringLiteral("00 02") << QStringLiteral("Optic Link Console MPA");
        QTest::newRow("row 4 series") << 3 << QStringLiteral("01 01") << QStringLiteral("Tier-K 20");
        // Vendor index 2 joins series and rate with a space here, not with its nameSeparator "-".
        QTest::newRow("row 3 separator unused") << 2 << QStringLiteral("02 06") << QStringLiteral("Ostrel Lumark400 52");
    }
    void deviceTypeName()
    {
        QFETCH(int, vendor);
        QFETCH(QString, code);
        QFETCH(QString, name);
        TQvDataModule module;
        module.SelectVendor(vendor);
        QCOMPARE(DeviceTypeName(code), name);
    }

    void logoSetter_copiesPicture()
    {
        TVendorLoader vendor;
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        vendor.setLogo(picture);
        // Filling the local picture after setLogo must not reach the stored logo, so the row keeps
        // its own pixels.
        picture.fill(Qt::blue);
        QCOMPARE(vendor.logo().pixelColor(0, 0), QColor(Qt::red));
    }
};

QTEST_MAIN(TestVendor)
#include "tst_vendor.moc"
