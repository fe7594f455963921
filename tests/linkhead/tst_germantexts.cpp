/*
 * Installs the German texts once, then checks the texts of the device class, link head class,
 * signal, switch and input power statuses. Product names keep their own spelling, while words such
 * as "none", "no signal" and "on" come out in German.
 */
#include "GermanTexts.h"
#include "LinkHeadStatus.h"
#include "LinkheadClassStatus.h"
#include "NumberStatus.h"
#include "Translation.h"

#include <QTest>

// Status texts in German: the program's own words translate, product names
// keep the brand's spelling.
class TestGermanTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // initTestCase runs once before the test functions, so the texts stay installed for all of
        // them.
        InstallGermanTexts();
    }

    void ownWordsTranslate_productNamesStay()
    {
        TDeviceClassStatus deviceClass;
        QCOMPARE(deviceClass.GetText(), QStringLiteral("keines / unbekanntes Produkt"));
        // The link head class status is built on the device class status. While neither has a
        // value, its text is the "not available" one.
        TLinkheadClassStatus headClass(deviceClass);
        QCOMPARE(headClass.GetText(), QStringLiteral("Nicht verfügbar"));
        deviceClass.SetValue(2);
        headClass.SetValue(5);
        QCOMPARE(deviceClass.GetText(), QStringLiteral("Vorda Series"));
        QCOMPARE(headClass.GetText(), QStringLiteral("Rivasse 155"));

        TSignalStatus signal;
        signal.SetValue(TSignalStatus::NoSignal);
        QCOMPARE(signal.GetText(), QStringLiteral("Kein Signal"));
        TSwitchStatus heater;
        heater.SetValue(TSwitchStatus::SwitchOn);
        QCOMPARE(heater.GetText(), QStringLiteral("Ein"));
        TInputPowerStatus power;
        power.SetInteger(12);
        // With the value Overloaded, the text shows the reading and then the maximum, here 12 and
        // 10.
        power.SetValue(TInputPowerStatus::Overloaded);
        QCOMPARE(power.GetText(), QStringLiteral("Übersteuert: 12/10"));
    }
};

QTEST_GUILESS_MAIN(TestGermanTexts)
#include "tst_germantexts.moc"
