/*
 * Implements the dialog that picks and configures a transport for a connection. Each radio button
 * maps to one settings frame. Checking a button moves that frame into the config panel and wires
 * its change callback to configChanged, which enables OK exactly when the frame is complete. OK
 * builds the transport into the connection. The dialog also serves as the default transport
 * chooser.
 */
#include "ConnectionDialog.h"

#include "Connection.h"
#include "Translation.h"
#include "TransportFrames.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Unit tag passed to Assert.
constexpr const char* Unit = "QVConnection/ConnectionDialog";

// Connections ask the operator through this dialog unless told otherwise.
class TDialogTransportChooser : public TTransportChooser {
public:
    // Runs the dialog modally over the active window. When it returns true, OKBtnClicked has
    // already set the transport on the connection.
    bool Choose(TConnection& connection) override
    {
        TConnectionDlg dialog(&connection, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }
};

// Returns the widget it is given, so it can name widgets inside the member initializer list.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TTransportChooser& DialogTransportChooser()
{
    // One shared chooser, created on first use.
    static TDialogTransportChooser chooser;
    return chooser;
}

// The initializers run in declaration order, and each parent is declared before its children, so
// every parent pointer exists when a child is built.
TConnectionDlg::TConnectionDlg(TConnection* connection, QWidget* parent)
    : QDialog(parent), CommandButtonPanel(Named(new QWidget(this), "CommandButtonPanel")),
      OKBtn(Named(new QPushButton(Tr("OK"), CommandButtonPanel), "OKBtn")),
      CancelBtn(Named(new QPushButton(Tr("Cancel"), CommandButtonPanel), "CancelBtn")),
      MainPanel(Named(new QWidget(this), "MainPanel")),
      ChooseTransportGroupBox(Named(new QGroupBox(Tr("Choose a Transport"), MainPanel), "ChooseTransportGroupBox")),
      rdBtnSerial(Named(new QRadioButton(Tr("Serial"), ChooseTransportGroupBox), "rdBtnSerial")),
      rdBtnModem(Named(new QRadioButton(Tr("Modem"), ChooseTransportGroupBox), "rdBtnModem")),
      rdBtnDemo(Named(new QRadioButton(Tr("622 Demo"), ChooseTransportGroupBox), "rdBtnDemo")),
      rdBtnUDP(Named(new QRadioButton(Tr("IP-Net"), ChooseTransportGroupBox), "rdBtnUDP")),
      transportConfigPanel(Named(new QWidget(MainPanel), "transportConfigPanel")),
      FConnection(connection),
      FSerialFrame(Named(new TSerialFrame(transportConfigPanel), "SerialFrame1")),
      FModemFrame(Named(new TModemFrame(transportConfigPanel), "ModemFrame1")),
      FUDPFrame(Named(new TTransportFrame(transportConfigPanel), "UDPFrame1")),
      FDemoFrame(Named(new TDemoFrame(transportConfigPanel), "DemoFrame1"))
{
    Assert(connection != nullptr, "Improper use of TConnectionDlg", Unit);
    setWindowTitle(Tr("New Connection"));
    BuildLayout();
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TConnectionDlg::OKBtnClicked);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    for (QRadioButton* button : {rdBtnSerial, rdBtnModem, rdBtnDemo, rdBtnUDP}) {
        // Only the newly checked button is handled, since switching also fires toggled(false) on
        // the button being turned off.
        connect(button, &QRadioButton::toggled, this, [this, button](bool checked) {
            if (checked)
                transportChanged(button);
        });
    }
    // Done after the connections, so this first toggle already shows the serial frame and sets the
    // OK state.
    rdBtnSerial->setChecked(true);
}

void TConnectionDlg::BuildLayout()
{
    auto* buttons = new QHBoxLayout(CommandButtonPanel);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* choices = new QVBoxLayout(ChooseTransportGroupBox);
    for (QRadioButton* button : {rdBtnSerial, rdBtnModem, rdBtnDemo, rdBtnUDP})
        choices->addWidget(button);
    choices->addStretch(1);
    // The button stays in the layout but is not offered.
    rdBtnUDP->hide();

    // Starts empty. A frame is added only while it is shown.
    new QVBoxLayout(transportConfigPanel);
    for (TTransportFrame* frame : {FSerialFrame, FModemFrame, FUDPFrame, FDemoFrame})
        frame->hide();

    auto* main = new QHBoxLayout(MainPanel);
    main->addWidget(ChooseTransportGroupBox);
    main->addWidget(transportConfigPanel, 1);

    auto* form = new QVBoxLayout(this);
    form->addWidget(MainPanel, 1);
    form->addWidget(CommandButtonPanel);
}

TTransportFrame* TConnectionDlg::FrameFor(QAbstractButton* button) const
{
    if (button == rdBtnSerial)
        return FSerialFrame;
    if (button == rdBtnUDP)
        return FUDPFrame;
    if (button == rdBtnDemo)
        return FDemoFrame;
    if (button == rdBtnModem)
        return FModemFrame;
    // Null for a button without a frame, which leaves OK disabled.
    return nullptr;
}

void TConnectionDlg::transportChanged(QAbstractButton* sender)
{
    // Re-checking the current button leaves the shown frame and its callback as they are.
    if (sender == FLastButton)
        return;
    if (FShownFrame) {
        // Unhooked first, so edits in the hidden frame no longer change the OK button.
        FShownFrame->OnConfigChange = nullptr;
        transportConfigPanel->layout()->removeWidget(FShownFrame);
        FShownFrame->hide();
    }
    FShownFrame = FrameFor(sender);
    if (FShownFrame) {
        transportConfigPanel->layout()->addWidget(FShownFrame);
        FShownFrame->show();
        FShownFrame->OnConfigChange = [this](TTransportFrame&) { configChanged(); };
    }
    // Recomputed even without a frame, which disables OK.
    configChanged();
    FLastButton = sender;
}

void TConnectionDlg::configChanged()
{
    OKBtn->setEnabled(FShownFrame && FShownFrame->IsConfigured());
}

void TConnectionDlg::OKBtnClicked()
{
    // Both checks repeat the rule configChanged keeps for OK.
    Assert(FShownFrame != nullptr, "Nil configuration frame?", Unit);
    Assert(FShownFrame->IsConfigured(), "The Transport is not properly configured!", Unit);
    // The frame builds the transport from its settings, and the connection receives it before the
    // dialog closes as Accepted.
    FConnection->SetTransport(FShownFrame->CreateTransport());
    accept();
}
