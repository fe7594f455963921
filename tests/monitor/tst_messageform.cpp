/*
 * Checks the message form built by CreateMessageForm against what the operator sees and does. It
 * covers the caption and icon for each message type; each button's caption, result and place in
 * the row; which button is the default and which one answers Escape; the Help signal; the Ctrl+C
 * text; and the position of every control. Layout expectations come from TMessageFormLayout,
 * measured with the form's own font and with half the screen width as the limit, so the form and
 * the layout arithmetic are checked against each other. Buttons are found by object name through
 * the Button helper.
 */
#include "MessageForm.h"
#include "MessageFormLayout.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Both types are used as data-table columns and read with QFETCH, which needs them registered as
// metatypes.
Q_DECLARE_METATYPE(TMsgDlgType)
Q_DECLARE_METATYPE(TMsgDlgButtons)

namespace {

// Finds a button by its object name, which is the button kind without an accelerator, such as
// "NoToAll" or "Help". It returns null when the form has no such button.
QPushButton* Button(const QDialog& form, const QString& name)
{
    return form.findChild<QPushButton*>(name);
}

QString ButtonName(const QPushButton* button)
{
    // A missing button gives an empty name, which matches the rows that expect no default or no
    // cancel button.
    return button ? button->objectName() : QString();
}

// The same message is shared by the exec and Ctrl+C tests, and the copied text must contain it
// exactly.
const QString pendingText = QStringLiteral("Please wait while the connection is being established.");

} // namespace

// Message forms as the operator sees and uses them: caption, icon, buttons,
// default and cancel buttons, layout and the Ctrl+C copy.
class TestMessageForm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The display name set here is the caption a custom-type form takes, as the "custom" row
        // expects.
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Corvane ZentrelPC"));
    }

    void type_setsCaptionAndIcon_data()
    {
        QTest::addColumn<TMsgDlgType>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("hasIcon");
        QTest::newRow("warning") << mtWarning << QStringLiteral("Warning") << true;
        QTest::newRow("error") << mtError << QStringLiteral("Error") << true;
        QTest::newRow("information") << mtInformation << QStringLiteral("Information") << true;
        QTest::newRow("confirmation") << mtConfirmation << QStringLiteral("Confirm") << true;
        // A custom form has no icon and no type word, so its caption falls back to the application
        // display name.
        QTest::newRow("custom") << mtCustom << QStringLiteral("Corvane ZentrelPC") << false;
    }
    void type_setsCaptionAndIcon()
    {
        QFETCH(TMsgDlgType, type);
        QFETCH(bool, hasIcon);
        const auto form = CreateMessageForm(QStringLiteral("Text"), type, mbOK);
        QTEST(form->windowTitle(), "caption");
        // Creating a form does not show it. The caller chooses between show and exec.
        QVERIFY(!form->isVisible());
        const auto* image = form->findChild<QLabel*>(QStringLiteral("Image"));
        QCOMPARE(image != nullptr, hasIcon);
        if (image)
            QCOMPARE(image->size(), QSize(32, 32));
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Message"))->text(), QStringLiteral("Text"));
    }

    void button_closesWithItsResult_data()
    {
        QTest::addColumn<TMsgDlgButtons>("buttons");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("result");
        // Results follow the button kind: OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7,
        // All 8, No to All 9, Yes to All 10. Every caption except OK and Cancel marks its
        // accelerator with &.
        QTest::newRow("Yes") << TMsgDlgButtons(mbYes) << QStringLiteral("Yes") << QStringLiteral("&Yes") << 6;
        QTest::newRow("No") << TMsgDlgButtons(mbNo) << QStringLiteral("No") << QStringLiteral("&No") << 7;
        QTest::newRow("OK") << TMsgDlgButtons(mbOK) << QStringLiteral("OK") << QStringLiteral("OK") << 1;
        QTest::newRow("Cancel") << TMsgDlgButtons(mbCancel) << QStringLiteral("Cancel") << QStringLiteral("Cancel") << 2;
        QTest::newRow("Abort") << TMsgDlgButtons(mbAbort) << QStringLiteral("Abort") << QStringLiteral("&Abort") << 3;
        QTest::newRow("Retry") << TMsgDlgButtons(mbRetry) << QStringLiteral("Retry") << QStringLiteral("&Retry") << 4;
        QTest::newRow("Ignore") << TMsgDlgButtons(mbIgnore) << QStringLiteral("Ignore") << QStringLiteral("&Ignore") << 5;
        QTest::newRow("All") << TMsgDlgButtons(mbAll) << QStringLiteral("All") << QStringLiteral("&All") << 8;
        QTest::newRow("NoToAll") << TMsgDlgButtons(mbNoToAll) << QStringLiteral("NoToAll") << QStringLiteral("N&o to All") << 9;
        QTest::newRow("YesToAll") << TMsgDlgButtons(mbYesToAll) << QStringLiteral("YesToAll") << QStringLiteral("Yes to &All") << 10;
    }
    void button_closesWithItsResult()
    {
        QFETCH(TMsgDlgButtons, buttons);
        QFETCH(QString, name);
        const auto form = CreateMessageForm(QStringLiteral("Text"), mtConfirmation, buttons);
        form->show();
        QPushButton* button = Button(*form, name);
        QVERIFY(button);
        QTEST(button->text(), "caption");
        QTest::mouseClick(button, Qt::LeftButton);
        // The click closes the form and leaves that button's number as the dialog result.
        QVERIFY(!form->isVisible());
        QTEST(form->result(), "result");
    }

    void help_asksForTheTopicAndStaysOpen()
    {
        const auto form = CreateMessageForm(QStringLiteral("Text"), mtError, mbOK | mbHelp);
        // The help context is set after creation, and the signal must carry this later value.
        form->HelpContext = 1000;
        QSignalSpy help(form.get(), &TTntMessageForm::HelpRequested);
        form->show();
        QCOMPARE(Button(*form, QStringLiteral("Help"))->text(), QStringLiteral("&Help"));
        QTest::mouseClick(Button(*form, QStringLiteral("Help")), Qt::LeftButton);
        QCOMPARE(help.count(), 1);
        QCOMPARE(help.first().first().toInt(), 1000);
        // Help emits HelpRequested exactly once, with the context number, and leaves the form
        // open.
        QVERIFY(form->isVisible());
    }

    void buttons_standInTableOrderInOneCentredRow()
    {
        // 0x7FF sets the eleven low bits, one for each button kind in the list below including
        // Help, so every button is shown at once.
        const auto form = CreateMessageForm(QStringLiteral("Text"), mtCustom, TMsgDlgButtons(0x7FF));
        const QStringList order{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("OK"),
                                QStringLiteral("Cancel"), QStringLiteral("Abort"), QStringLiteral("Retry"),
                                QStringLiteral("Ignore"), QStringLiteral("All"), QStringLiteral("NoToAll"),
                                QStringLiteral("YesToAll"), QStringLiteral("Help")};
        const QRect first = Button(*form, order.first())->geometry();
        for (int i = 1; i < order.size(); ++i) {
            const QRect left = Button(*form, order[i - 1])->geometry();
            const QRect right = Button(*form, order[i])->geometry();
            QCOMPARE(right.top(), first.top());
            QCOMPARE(right.size(), first.size());
            // Each button must start to the right of the previous button's right edge, in this
            // fixed order, on the same row and with the same size.
            QVERIFY2(right.left() > left.right(), qPrintable(order[i]));
        }
        const int last = Button(*form, order.last())->geometry().right();
        // The row is centred: the gap left of the first button and the gap right of the last
        // differ by at most one pixel, the odd pixel left over from halving.
        QVERIFY(qAbs(first.left() - (form->width() - 1 - last)) <= 1);
    }

    void defaultAndCancelButtons_followTheSet_data()
    {
        QTest::addColumn<TMsgDlgButtons>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("cancelButton");
        QTest::addColumn<int>("escapeResult"); // 0: Escape leaves the form open
        // With Cancel alone there is no default button, yet Cancel still answers Escape with its
        // result, 2.
        QTest::newRow("Cancel only") << TMsgDlgButtons(mbCancel) << QString() << QStringLiteral("Cancel") << 2;
        QTest::newRow("OK only") << TMsgDlgButtons(mbOK) << QStringLiteral("OK") << QStringLiteral("OK") << 1;
        QTest::newRow("OK Cancel") << (mbOK | mbCancel) << QStringLiteral("OK") << QStringLiteral("Cancel") << 2;
        // When there is no Cancel, No takes the cancel role, so Escape gives 7.
        QTest::newRow("Yes No") << (mbYes | mbNo) << QStringLiteral("Yes") << QStringLiteral("No") << 7;
        QTest::newRow("Yes No Cancel") << (mbYes | mbNo | mbCancel) << QStringLiteral("Yes")
                                       << QStringLiteral("Cancel") << 2;
        // Abort, Retry and Ignore give no cancel button. Retry is the default, and Escape leaves
        // the form open with result 0.
        QTest::newRow("Abort Retry Ignore") << (mbAbort | mbRetry | mbIgnore) << QStringLiteral("Retry") << QString()
                                            << 0;
        // OK takes the default over Yes when both are present.
        QTest::newRow("Yes OK No") << (mbYes | mbOK | mbNo) << QStringLiteral("OK") << QStringLiteral("No") << 7;
    }
    void defaultAndCancelButtons_followTheSet()
    {
        QFETCH(TMsgDlgButtons, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(int, escapeResult);
        const auto form = CreateMessageForm(QStringLiteral("Text"), mtConfirmation, buttons);
        QCOMPARE(ButtonName(form->DefaultButton()), defaultButton);
        QTEST(ButtonName(form->CancelButton()), "cancelButton");
        for (QPushButton* button : form->findChildren<QPushButton*>())
            QCOMPARE(button->isDefault(), button->objectName() == defaultButton);

        form->show();
        // Keys typed on a button reach the form.
        QTest::keyClick(form->findChildren<QPushButton*>().last(), Qt::Key_Escape);
        // A form that is still open keeps result 0, so the escape column's 0 means both visible
        // and unanswered.
        QCOMPARE(form->isVisible(), escapeResult == 0);
        QCOMPARE(form->result(), escapeResult);
    }

    void closeBox_answersCancel()
    {
        const auto form = CreateMessageForm(QStringLiteral("Text"), mtConfirmation, mbYes | mbNo);
        form->show();
        // Closing through the close box is allowed, since close returns true, and it answers as
        // Cancel.
        QVERIFY(form->close());
        QCOMPARE(form->result(), int(mrCancel));
    }

    void exec_returnsTheClickedButtonsResult()
    {
        const auto form = CreateMessageForm(pendingText, mtInformation, mbCancel);
        // exec blocks in its own event loop, so the click is queued on a zero timer and runs once
        // the form has become the active modal widget.
        QTimer::singleShot(0, this, [] {
            auto* shown = qobject_cast<TTntMessageForm*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            QTest::mouseClick(Button(*shown, QStringLiteral("Cancel")), Qt::LeftButton);
        });
        // exec returns the result that the clicked button set.
        QCOMPARE(form->exec(), int(mrCancel));
    }

    void ctrlC_copiesCaptionMessageAndButtons_data()
    {
        QTest::addColumn<TMsgDlgButtons>("buttons");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("buttonLine");
        // Each caption in the copied button line is followed by three spaces, including the last
        // one.
        QTest::newRow("connection pending") << TMsgDlgButtons(mbCancel) << QStringLiteral("Connection Pending")
                                            << QStringLiteral("Cancel   ");
        // Accelerator ampersands are dropped from the copied captions, so "N&o to All" is copied
        // as "No to All".
        QTest::newRow("accelerators dropped") << (mbYes | mbNo | mbNoToAll | mbHelp) << QStringLiteral("Confirm")
                                              << QStringLiteral("Yes   No   No to All   Help   ");
    }
    void ctrlC_copiesCaptionMessageAndButtons()
    {
        QFETCH(TMsgDlgButtons, buttons);
        QFETCH(QString, caption);
        QFETCH(QString, buttonLine);
        const auto form = CreateMessageForm(pendingText, mtInformation, buttons);
        // The caption is changed after creation, so the copy has to use the current title, not the
        // default for the type.
        form->setWindowTitle(caption);
        form->show();
        // Known text is put on the clipboard first, so a key press that copies nothing can be told
        // apart from a copy.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        // Keys typed on a button reach the form.
        QPushButton* focused = form->findChildren<QPushButton*>().first();
        // Ctrl+Shift+C must leave the clipboard alone; only plain Ctrl+C copies.
        QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
        const QString dashes = QStringLiteral("---------------------------\r\n");
        // Dash lines frame the caption, the message and the button line, and every line ends with
        // CR LF.
        QCOMPARE(QGuiApplication::clipboard()->text(), dashes + caption + QStringLiteral("\r\n") + dashes + pendingText
                                                           + QStringLiteral("\r\n") + dashes + buttonLine
                                                           + QStringLiteral("\r\n") + dashes);
        // Copying does not close the form.
        QVERIFY(form->isVisible());
    }

    void controls_standWhereTheLayoutPutsThem()
    {
        const auto form = CreateMessageForm(QStringLiteral("Link found."), mtInformation, mbOK | mbCancel);
        // The test measures the way the form measures itself: with its font, the message, half the
        // screen width as the wrap limit, an icon, and the two button captions.
        const TMessageFormLayout layout(TMessageFormLayout::Measure(
            form->font(), QStringLiteral("Link found."), form->screen()->geometry().width() / 2, true,
            {QStringLiteral("OK"), QStringLiteral("Cancel")}));
        // One line beside an icon is as tall as the icon.
        QVERIFY(QFontMetrics(form->font()).height() < 32);
        QCOMPARE(layout.TextBlock().height(), 32);
        QCOMPARE(form->size(), layout.ClientSize());
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Image"))->geometry(), layout.IconRect());
        QCOMPARE(form->findChild<QLabel*>(QStringLiteral("Message"))->geometry(), layout.MessageRect());
        QCOMPARE(Button(*form, QStringLiteral("OK"))->geometry(), layout.ButtonRect(0));
        QCOMPARE(Button(*form, QStringLiteral("Cancel"))->geometry(), layout.ButtonRect(1));
        const QPoint screenCentre = form->screen()->availableGeometry().center();
        // The form is centred on the screen's available area, with two pixels of rounding allowed
        // over both axes together.
        QVERIFY((form->geometry().center() - screenCentre).manhattanLength() <= 2);
    }

    void longMessage_wrapsAtHalfTheScreenWidth()
    {
        // Thirty repetitions make a paragraph far wider than half of any test screen, so it has to
        // wrap.
        const QString message = QStringLiteral("The far-end unit did not answer the loopback request. ").repeated(30);
        const auto form = CreateMessageForm(message, mtWarning, mbOK);
        const auto* label = form->findChild<QLabel*>(QStringLiteral("Message"));
        const int halfScreen = form->screen()->geometry().width() / 2;
        QVERIFY(label->width() <= halfScreen);
        // The label fills most of the allowed width: more than three quarters of half the screen,
        // but never more than half.
        QVERIFY(label->width() > halfScreen * 3 / 4);
        QVERIFY(label->height() >= 3 * QFontMetrics(form->font()).height());
        // The height given to the label is enough for its text at its own width, so no line is cut
        // off.
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
    }

    void rightToLeft_putsIconRightOfTheMessage()
    {
        const QString message = QStringLiteral("The connection to the link head has been lost.");
        // The direction is switched only around creation and restored at once. The form keeps the
        // direction it was built with, and later tests run left to right.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const auto form = CreateMessageForm(message, mtWarning, mbOK);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        const TMessageFormLayout layout(TMessageFormLayout::Measure(
            form->font(), message, form->screen()->geometry().width() / 2, true, {QStringLiteral("OK")}));
        const QRect image = form->findChild<QLabel*>(QStringLiteral("Image"))->geometry();
        const QRect text = form->findChild<QLabel*>(QStringLiteral("Message"))->geometry();
        QCOMPARE(image, layout.Mirrored(layout.IconRect()));
        QCOMPARE(text, layout.Mirrored(layout.MessageRect()));
        // Mirrored, the icon keeps the horizontal margin from the right edge.
        QCOMPARE(image.right(), form->width() - 1 - layout.HorzMargin());
        QVERIFY(text.right() < image.left());
    }
};

QTEST_MAIN(TestMessageForm)
#include "tst_messageform.moc"
