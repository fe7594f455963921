#pragma once

#include <QDialog>
#include <QFlags>

#include <memory>

class QLabel;
class QPushButton;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons in the order a form shows them.
enum TMsgDlgBtn {
    mbYes = 0x001,
    mbNo = 0x002,
    mbOK = 0x004,
    mbCancel = 0x008,
    mbAbort = 0x010,
    mbRetry = 0x020,
    mbIgnore = 0x040,
    mbAll = 0x080,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// What a message form's exec() returns; Help closes nothing.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// A message box laid out from the dialog font: icon and wrapped message
// above a centred row of buttons. Ctrl+C copies its whole text.
class TTntMessageForm : public QDialog {
    Q_OBJECT
public:
    TTntMessageForm(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons);

    int HelpContext = 0;

    // None when the set has none of the candidates.
    QPushButton* DefaultButton() const { return FDefaultButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

Q_SIGNALS:
    // The Help button asks for the topic of HelpContext.
    void HelpRequested(int helpContext);

public Q_SLOTS:
    // The close box answers Cancel, as every message box does.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateButtons(TMsgDlgButtons buttons);
    void PlaceControls(const QString& message, bool hasIcon);
    // Caption, message and button captions between dashed lines.
    QString ClipboardText() const;
    void CopyToClipboard();

    QLabel* FImage = nullptr;
    QLabel* FMessage;
    QList<QPushButton*> FButtons;
    QPushButton* FDefaultButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};

// A new form, not yet shown; the caller shows it modally and frees it.
std::unique_ptr<TTntMessageForm> CreateMessageForm(const QString& message, TMsgDlgType type,
                                                   TMsgDlgButtons buttons);
