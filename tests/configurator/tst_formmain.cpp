#include "AboutDlg.h"
#include "FormMain.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QTest>

// The configurator's main window: caption and about box from the vendor.
class TestFormMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionAndAbout_followSelectedVendor_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("comments");
        QTest::newRow("Corvane") << 0 << QStringLiteral("Corvane ZentrelPAC") << QStringLiteral("ZentrelPAC")
                                 << QStringLiteral("Zentrel Proxy Agent Configurator");
        QTest::newRow("Jenvik") << 3 << QStringLiteral("Jenvik Optic Link Console PAC")
                                << QStringLiteral("Optic Link Console PAC")
                                << QStringLiteral("Optic Link Console Proxy Agent Configurator");
    }
    void captionAndAbout_followSelectedVendor()
    {
        QFETCH(int, vendor);
        QFETCH(QString, caption);
        QFETCH(QString, product);
        QFETCH(QString, comments);
        TQvDataModule vendors;
        vendors.SelectVendor(vendor);
        const TVerInfoRes version(QStringLiteral(":/version/ZentrelPAC.ver"));
        TFormMain window(version);
        QCOMPARE(window.windowTitle(), caption);
        const TAboutBoxDlg& box = *window.About();
        QCOMPARE(box.ProductName, product);
        QCOMPARE(box.Version, version.ProductVersion());
        QCOMPARE(box.Copyright, QStringLiteral("Corvane Communications, Inc."));
        QCOMPARE(box.Comments, comments);
    }
};

QTEST_MAIN(TestFormMain)
#include "tst_formmain.moc"
