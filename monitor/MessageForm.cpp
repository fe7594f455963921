/*
 * Builds a message box by hand. The type picks the caption and icon from types, and the button set
 * picks buttons from buttonTable in table order. TMessageFormLayout sizes and places the icon,
 * message and buttons from the message box font. A click ends exec() with the button's
 * TModalResult, except Help, which emits HelpRequested and leaves the form open. Escape clicks the
 * cancel button, the close box answers mrCancel, and Ctrl+C copies the form's text.
 */
#include "MessageForm.h"

#include "Exception.h"
#include "MessageFormLayout.h"
#include "Translation.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <array>
#include <optional>

namespace {

struct TTypeInfo {
    const char* Caption; // none: the application title
    std::optional<QStyle::StandardPixmap> Icon;
};

// Indexed by TMsgDlgType, so its order must match that enum; mtCustom, last, has no caption and no
// icon.
const std::array<TTypeInfo, 5> types{{
    {TrNoop("Warning"), QStyle::SP_MessageBoxWarning},
    {TrNoop("Error"), QStyle::SP_MessageBoxCritical},
    {TrNoop("Information"), QStyle::SP_MessageBoxInformation},
    {TrNoop("Confirm"), QStyle::SP_MessageBoxQuestion},
    {nullptr, std::nullopt},
}};

struct TButtonInfo {
    TMsgDlgBtn Button;
    const char* Name;
    const char* Caption;
    TModalResult Result;
};

// The row order is the order in which buttons are created and laid out, left to right, whatever
// order the set was combined in.
const std::array<TButtonInfo, 11> buttonTable{{
    {mbYes, "Yes", TrNoop("&Yes"), mrYes},
    {mbNo, "No", TrNoop("&No"), mrNo},
    {mbOK, "OK", TrNoop("OK"), mrOk},
    {mbCancel, "Cancel", TrNoop("Cancel"), mrCancel},
    {mbAbort, "Abort", TrNoop("&Abort"), mrAbort},
    {mbRetry, "Retry", TrNoop("&Retry"), mrRetry},
    {mbIgnore, "Ignore", TrNoop("&Ignore"), mrIgnore},
    {mbAll, "All", TrNoop("&All"), mrAll},
    {mbNoToAll, "NoToAll", TrNoop("N&o to All"), mrNoToAll},
    {mbYesToAll, "YesToAll", TrNoop("Yes to &All"), mrYesToAll},
    {mbHelp, "Help", TrNoop("&Help"), mrNone},
}};

// The first of candidates that the set holds.
std::optional<TMsgDlgBtn> FirstOf(TMsgDlgButtons buttons, std::initializer_list<TMsgDlgBtn> candidates)
{
    for (TMsgDlgBtn candidate : candidates)
        if (buttons.testFlag(candidate))
            return candidate;
    return std::nullopt;
}

} // namespace

TTntMessageForm::TTntMessageForm(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("MessageForm"));
    // The font Qt gives message boxes; every measure the layout takes comes from it.
    setFont(QApplication::font("QMessageBox"));
    setLayoutDirection(QGuiApplication::layoutDirection());

    // at() throws std::out_of_range for a type beyond the table.
    const TTypeInfo& info = types.at(type);
    // A null caption, as for mtCustom, shows the application's display name instead.
    setWindowTitle(info.Caption ? Tr(info.Caption) : QGuiApplication::applicationDisplayName());
    if (info.Icon) {
        FImage = new QLabel(this);
        FImage->setObjectName(QStringLiteral("Image"));
        const int size = TMessageFormLayout::IconSize;
        FImage->setPixmap(style()->standardIcon(*info.Icon, nullptr, this).pixmap(size, size));
    }
    FMessage = new QLabel(this);
    FMessage->setObjectName(QStringLiteral("Message"));
    // Plain text, so markup characters in a message show as typed.
    FMessage->setTextFormat(Qt::PlainText);
    FMessage->setWordWrap(true);
    FMessage->setText(message);

    CreateButtons(buttons);
    // Buttons must exist first, because their captions set the button width.
    PlaceControls(message, FImage != nullptr);
}

void TTntMessageForm::CreateButtons(TMsgDlgButtons buttons)
{
    // Example: Yes|No|Cancel makes Yes the default and Cancel the cancel button; OK alone is both.
    const auto defaultButton = FirstOf(buttons, {mbOK, mbYes, mbRetry});
    const auto cancelButton = FirstOf(buttons, {mbCancel, mbNo, mbOK});
    for (const TButtonInfo& info : buttonTable) {
        if (!buttons.testFlag(info.Button))
            continue;
        auto* button = new QPushButton(Tr(info.Caption), this);
        button->setObjectName(QLatin1String(info.Name));
        if (info.Button == defaultButton) {
            button->setDefault(true);
            FDefaultButton = button;
        }
        if (info.Button == cancelButton)
            FCancelButton = button;
        const TModalResult result = info.Result;
        connect(button, &QPushButton::clicked, this, [this, result] {
            // Help's result is mrNone, which here means asking for help rather than closing.
            if (result == mrNone)
                Q_EMIT HelpRequested(HelpContext);
            else
                done(result);
        });
        // FButtons keeps table order, and PlaceControls uses that order as the button index.
        FButtons.append(button);
    }
}

void TTntMessageForm::PlaceControls(const QString& message, bool hasIcon)
{
    QStringList captions;
    for (const QPushButton* button : FButtons)
        captions.append(button->text());
    // Half the screen width bounds the wrapped message.
    const QRect screenArea = screen()->geometry();
    const TMessageFormLayout layout(
        TMessageFormLayout::Measure(font(), message, screenArea.width() / 2, hasIcon, captions));

    // The message and its icon swap sides for right-to-left reading.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    const auto textPlace = [&](const QRect& rect) { return mirrored ? layout.Mirrored(rect) : rect; };
    if (FImage)
        FImage->setGeometry(textPlace(layout.IconRect()));
    FMessage->setGeometry(textPlace(layout.MessageRect()));
    // Buttons are never mirrored; their row is centred either way.
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons[i]->setGeometry(layout.ButtonRect(i));

    setFixedSize(layout.ClientSize());
    // Centred on the whole screen, since the form has no parent.
    move(screenArea.center() - rect().center());
}

QString TTntMessageForm::ClipboardText() const
{
    const QString lineEnd = QStringLiteral("\r\n");
    const QString dashes = QString(27, QLatin1Char('-')) + lineEnd;
    QString captions;
    for (const QPushButton* button : FButtons)
        captions += QString(button->text()).remove(QLatin1Char('&')) + QStringLiteral("   ");
    // Example: an Error form with OK and Cancel copies dashes, "Error", dashes, the message,
    // dashes, "OK   Cancel   ", dashes, each line ended by CRLF.
    return dashes + windowTitle() + lineEnd + dashes + FMessage->text() + lineEnd + dashes + captions + lineEnd
           + dashes;
}

void TTntMessageForm::CopyToClipboard()
{
    const QString text = ClipboardText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(text);
    // Qt reports no failure when another program holds the clipboard; the text is simply not there.
    if (clipboard->text() != text)
        throw Exception(Tr("Cannot open clipboard"));
}

void TTntMessageForm::reject()
{
    done(mrCancel);
}

void TTntMessageForm::keyPressEvent(QKeyEvent* event)
{
    // Only Ctrl with no other modifier copies.
    if (event->key() == Qt::Key_C && event->modifiers() == Qt::ControlModifier) {
        QApplication::beep();
        CopyToClipboard();
    } else if (event->matches(QKeySequence::Cancel)) {
        // Only the cancel button answers Escape; without one Escape does nothing.
        if (FCancelButton)
            FCancelButton->click();
    } else {
        // Other keys, Enter among them, go to QDialog, which presses the default button on Enter.
        QDialog::keyPressEvent(event);
    }
}

std::unique_ptr<TTntMessageForm> CreateMessageForm(const QString& message, TMsgDlgType type,
                                                   TMsgDlgButtons buttons)
{
    return std::make_unique<TTntMessageForm>(message, type, buttons);
}
