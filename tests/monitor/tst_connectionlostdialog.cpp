/*
 * Drives TConnectionClosedDialog through QTest with real widgets: its fixed texts and starting
 * choice, the optional reason label, the tag OK hands to OnClose, and how the TCloseAction chosen
 * in OnClose decides what closing does. The tests read the dialog's widgets directly as members
 * and click them with mouse events, so the slots that click show the dialog first.
 */
#include "ConnectionClosedDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

// Lets data rows carry TCloseAction as a column.
Q_DECLARE_METATYPE(TCloseAction)

namespace {

// Clicks a radio button on its indicator, where an operator would.
void Choose(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

// The connection-lost dialog: its texts, the choice it records and the owner's close handler.
class TestConnectionLostDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void created_showsTextsWithReconnectChecked()
    {
        TConnectionClosedDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Connection Lost"));
        QCOMPARE(dialog.lblInstruction->text(),
                 QStringLiteral("The connection to the link head has been lost.  Please choose an action:"));
        QVERIFY(dialog.lblInstruction->wordWrap());
        QCOMPARE(dialog.grpChoice->title(), QStringLiteral("Choose One"));
        QCOMPARE(dialog.rdbtnContinue->text(), QStringLiteral("Attempt to reconnect to the device"));
        QCOMPARE(dialog.rdbtnClose->text(), QStringLiteral("Close the connection"));
        QVERIFY(dialog.rdbtnContinue->isChecked());
        QCOMPARE(dialog.OKBtn->text(), QStringLiteral("OK"));
        QVERIFY(dialog.OKBtn->isDefault());
        // Before OK nothing is recorded: Tag stays tagNone.
        QCOMPARE(dialog.Tag(), int(TConnectionClosedDialog::tagNone));

        dialog.show();
        const QPoint screenCentre = dialog.screen()->availableGeometry().center();
        // The shown dialog sits centred on its screen's available area, within 2 pixels for
        // rounding.
        QVERIFY((dialog.frameGeometry().center() - screenCentre).manhattanLength() <= 2);
    }

    // A closed line says why; a head that fell silent again afterwards does not repeat it.
    void reason_showsUnderTheInstructionOnlyWhenGiven()
    {
        TConnectionClosedDialog dialog;
        dialog.show();
        // Without a reason the label stays hidden, and an empty reason hides it again.
        QVERIFY(!dialog.lblReason->isVisible());
        dialog.SetReason(QStringLiteral("The line was closed: No such device"));
        QVERIFY(dialog.lblReason->isVisible());
        QCOMPARE(dialog.lblReason->text(), QStringLiteral("The line was closed: No such device"));
        // The reason is laid out below the instruction, not over it.
        QVERIFY(dialog.lblReason->geometry().top() > dialog.lblInstruction->geometry().bottom());
        dialog.SetReason(QString());
        QVERIFY(!dialog.lblReason->isVisible());
    }

    void ok_handsTheChosenTagToTheCloseHandler_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("tag");
        QTest::newRow("untouched") << QStringList() << 0;
        QTest::newRow("close") << QStringList{QStringLiteral("close")} << 2;
        QTest::newRow("close then reconnect")
            << QStringList{QStringLiteral("close"), QStringLiteral("continue")} << 1;
        // An untouched dialog hands over 0 although reconnect starts checked, while clicking that
        // already checked button hands over 1, so the tag follows clicks and not the checked
        // state.
        QTest::newRow("checked reconnect clicked again") << QStringList{QStringLiteral("continue")} << 1;
    }
    void ok_handsTheChosenTagToTheCloseHandler()
    {
        QFETCH(QStringList, clicks);
        TConnectionClosedDialog dialog;
        int tagSeen = -1;
        // The handler reads Tag when called, so OK must set the tag before OnClose runs; sender
        // must be the dialog itself.
        dialog.OnClose = [&](QWidget& sender, TCloseAction&) {
            QCOMPARE(&sender, &dialog);
            tagSeen = dialog.Tag();
        };
        dialog.show();
        // Clicks are only sent once the window is exposed, so they reach the buttons.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const QString& click : clicks)
            Choose(click == QStringLiteral("close") ? dialog.rdbtnClose : dialog.rdbtnContinue);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        QTEST(tagSeen, "tag");
        QTEST(dialog.Tag(), "tag");
        // With the default action the dialog is hidden after OK.
        QVERIFY(!dialog.isVisible());
    }

    void closeHandler_decidesWhatClosingDoes_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<TCloseAction>("action");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("exists");
        // OnClose is offered caHide; hide hides, none keeps the dialog open, and free deletes it;
        // Escape runs the same handler once.
        QTest::newRow("ok, hide") << false << caHide << false << true;
        QTest::newRow("ok, none") << false << caNone << true << true;
        QTest::newRow("ok, free") << false << caFree << false << false;
        QTest::newRow("escape, none") << true << caNone << true << true;
        QTest::newRow("escape, hide") << true << caHide << false << true;
    }
    void closeHandler_decidesWhatClosingDoes()
    {
        QFETCH(bool, escape);
        QFETCH(TCloseAction, action);
        // QPointer turns null once the dialog is deleted, which is how the free row is seen.
        QPointer<TConnectionClosedDialog> dialog = new TConnectionClosedDialog;
        int closes = 0;
        dialog->OnClose = [&](QWidget&, TCloseAction& chosen) {
            QCOMPARE(chosen, caHide);
            chosen = action;
            ++closes;
        };
        dialog->show();
        if (escape)
            QTest::keyClick(dialog.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        QCOMPARE(closes, 1);
        // Runs any deferred deletions now, so a dialog freed through deleteLater is gone before
        // the existence check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTEST(!dialog.isNull(), "exists");
        if (dialog) {
            QTEST(dialog->isVisible(), "visible");
            // The dialog has no parent, so a surviving one is deleted here.
            delete dialog.data();
        }
    }
};

QTEST_MAIN(TestConnectionLostDialog)
#include "tst_connectionlostdialog.moc"
