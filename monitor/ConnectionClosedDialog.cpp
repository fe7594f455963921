/*
 * Builds the dialog shown when a connection is lost. It has an instruction, a reason label that
 * stays hidden until SetReason gives it text, and two radio buttons that each store their tag in
 * FTag when clicked. OK, Escape (through reject) and the close box all reach closeEvent, which
 * passes the event to OnClose through HandleClose. The dialog is centred on its screen each time
 * it is shown.
 */
#include "ConnectionClosedDialog.h"

#include "Translation.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TConnectionClosedDialog::TConnectionClosedDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ConnectionClosedDialog"));
    setWindowTitle(Tr("Connection Lost"));

    lblInstruction = new QLabel(Tr("The connection to the link head has been lost.  Please choose an action:"), this);
    lblInstruction->setObjectName(QStringLiteral("lblInstruction"));
    lblInstruction->setWordWrap(true);
    lblReason = new QLabel(this);
    lblReason->setObjectName(QStringLiteral("lblReason"));
    lblReason->setWordWrap(true);
    // Plain text, so a reason taken from the system is shown literally rather than read as markup.
    lblReason->setTextFormat(Qt::PlainText);
    lblReason->hide();

    grpChoice = new QGroupBox(Tr("Choose One"), this);
    grpChoice->setObjectName(QStringLiteral("grpChoice"));
    rdbtnContinue = NewChoice(Tr("Attempt to reconnect to the device"), tagReconnect);
    rdbtnContinue->setObjectName(QStringLiteral("rdbtnContinue"));
    // The button is only checked here; FTag stays tagNone until a click. Owners treat tagNone like
    // reconnecting, so what the operator sees and what the owner does agree.
    rdbtnContinue->setChecked(true);
    rdbtnClose = NewChoice(Tr("Close the connection"), tagClose);
    rdbtnClose->setObjectName(QStringLiteral("rdbtnClose"));
    auto* choices = new QVBoxLayout(grpChoice);
    choices->addWidget(rdbtnContinue);
    choices->addWidget(rdbtnClose);

    OKBtn = new QPushButton(Tr("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    // OK closes rather than accepts, so the close handler runs on OK as well.
    connect(OKBtn, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblInstruction);
    layout->addWidget(lblReason);
    layout->addWidget(grpChoice);
    layout->addWidget(OKBtn, 0, Qt::AlignHCenter);
    // Together with the fixed-size hint, the dialog keeps the size of its layout. The minimum
    // width of 40 average characters keeps the wrapped instruction from becoming a tall, narrow
    // column.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblInstruction->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
}

void TConnectionClosedDialog::SetReason(const QString& reason)
{
    lblReason->setText(reason);
    // An empty reason hides the label, so no blank gap is left under the instruction.
    lblReason->setVisible(!reason.isEmpty());
}

QRadioButton* TConnectionClosedDialog::NewChoice(const QString& caption, int tag)
{
    auto* button = new QRadioButton(caption, grpChoice);
    // Only clicked sets the tag. The setChecked call in the constructor does not emit clicked.
    connect(button, &QRadioButton::clicked, this, [this, tag] { FTag = tag; });
    return button;
}

void TConnectionClosedDialog::reject()
{
    // Routes Escape into close() instead of the base reject, so closeEvent and OnClose run.
    close();
}

void TConnectionClosedDialog::closeEvent(QCloseEvent* event)
{
    HandleClose(*this, *event, OnClose);
}

void TConnectionClosedDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QRect area = screen()->availableGeometry();
    // Shifts the frame's centre onto the centre of the available area. For example, an area centre
    // of (960,540), a frame centre of (400,300) and a pos of (300,200) move the dialog to
    // (860,440).
    move(area.center() - frameGeometry().center() + pos());
}
