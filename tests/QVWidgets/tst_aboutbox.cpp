/*
 * GUI tests of the about box. TAboutBoxDlg holds the texts as public fields; Prepare builds the
 * TAboutBox form and fills its labels and title from them; Execute shows the form modally and
 * reports whether it was closed with OK. The user and computer names come from the running machine
 * rather than from the fields.
 */
#include "About.h"
#include "AboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// The about box as the operator sees it.
class TestAboutBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void prepare_showsTextsUserAndComputer()
    {
        TAboutBoxDlg dlg(nullptr);
        dlg.ProductName = QStringLiteral("ZentrelPAC");
        dlg.Version = QStringLiteral("1.2.3.4");
        dlg.Copyright = QStringLiteral("Corvane Communications, Inc.");
        dlg.Comments = QStringLiteral("Zentrel Proxy Agent Configurator");
        // Prepare returns the filled form, so labels can be read without showing anything.
        TAboutBox& form = dlg.Prepare();
        QCOMPARE(form.windowTitle(), QStringLiteral("About ZentrelPAC"));
        QCOMPARE(form.ProductName->text(), QStringLiteral("ZentrelPAC"));
        QCOMPARE(form.Version->text(), QStringLiteral("1.2.3.4"));
        QCOMPARE(form.Copyright->text(), QStringLiteral("Corvane Communications, Inc."));
        QCOMPARE(form.Comments->text(), QStringLiteral("Zentrel Proxy Agent Configurator"));
        QVERIFY(!form.UserName->text().isEmpty());
        // The user name must match CurrentUserName; the computer name is only checked to be
        // non-empty.
        QCOMPARE(form.UserName->text(), CurrentUserName());
        QVERIFY(!form.ComputerName->text().isEmpty());
    }

    void wideCaption_replacesAboutProductName()
    {
        TAboutBoxDlg dlg(nullptr);
        dlg.ProductName = QStringLiteral("Corvane ZentrelPC");
        // When WCaption is set it becomes the whole title instead of "About " followed by the
        // product name.
        dlg.WCaption = QStringLiteral("Über Corvane ZentrelPC");
        QCOMPARE(dlg.Prepare().windowTitle(), QStringLiteral("Über Corvane ZentrelPC"));
    }

    void execute_okClosesWithTrue()
    {
        TAboutBoxDlg dlg(nullptr);
        // Execute blocks in a modal loop, so the click is queued with a zero timer that fires once
        // that loop runs. The form is found as the active modal widget.
        QTimer::singleShot(0, this, [] {
            auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        });
        QVERIFY(dlg.Execute());
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
