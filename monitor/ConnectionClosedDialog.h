#pragma once

#include "CloseAction.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Asks what to do after the connection to a link head was lost. It only
// records the choice in Tag(); the owner's close handler acts on it.
class TConnectionClosedDialog : public QDialog {
    Q_OBJECT
public:
    // Tags of the radio buttons; 0 means nothing was chosen, which owners
    // treat like reconnecting.
    enum { tagNone = 0, tagReconnect = 1, tagClose = 2 };

    explicit TConnectionClosedDialog(QWidget* owner = nullptr);

    int Tag() const { return FTag; }
    // Why the connection went, under the instruction; empty: nothing shown.
    void SetReason(const QString& reason);

    // Runs on every close: OK, Escape and the window's close box.
    TCloseHandler OnClose;

    QLabel* lblInstruction;
    QLabel* lblReason;
    QGroupBox* grpChoice;
    QRadioButton* rdbtnContinue;
    QRadioButton* rdbtnClose;
    QPushButton* OKBtn;

public Q_SLOTS:
    // Escape and the close box go through the close handler too.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* NewChoice(const QString& caption, int tag);

    int FTag = tagNone;
};
