/*
 * Builds the settings panels of the connection dialog, one per kind of transport. Each frame
 * reports completeness through IsConfigured, calls OnConfigChange through Changed when that may
 * have changed, and turns its current settings into a new transport with CreateTransport, which
 * gives null while IsConfigured is false. The serial frame fills its list from a port-listing
 * function fixed at construction and keeps each port's number in the item's user data. The modem
 * frame reuses that list and layout with a modem listing and adds a phone number below it. The
 * demo frame has nothing to set and is always complete.
 */
#include "TransportFrames.h"

#include "DemoTransport.h"
#include "ModemTransport.h"
#include "Translation.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

TTransportFrame::TTransportFrame(QWidget* parent)
    : QFrame(parent)
{
}

// FillPortList already calls this inside the constructor, before any owner can set OnConfigChange,
// so an empty callback has to be tolerated.
void TTransportFrame::Changed()
{
    if (OnConfigChange)
        OnConfigChange(*this);
}

TSerialFrame::TSerialFrame(QWidget* parent)
    : TSerialFrame(parent, Tr("Choose a Com Port:"), &TSerialTransport::ListPorts)
{
}

// The listing function is kept and called again on every FillPortList; TModemFrame passes its own
// label and listing through here.
TSerialFrame::TSerialFrame(QWidget* parent, const QString& label, std::function<QList<TPortChoice>()> listPorts)
    : TTransportFrame(parent), Label3(new QLabel(label, this)), SpacerPanel(new QWidget(this)),
      PortListBox(new QListWidget(SpacerPanel)), FListPorts(std::move(listPorts))
{
    Label3->setObjectName(QStringLiteral("Label3"));
    SpacerPanel->setObjectName(QStringLiteral("SpacerPanel"));
    PortListBox->setObjectName(QStringLiteral("PortListBox"));
    auto* spacerLayout = new QVBoxLayout(SpacerPanel);
    spacerLayout->setContentsMargins(0, 0, 0, 0);
    spacerLayout->addWidget(PortListBox);
    // This QVBoxLayout becomes the frame's layout; TModemFrame later fetches it with layout() and
    // appends its controls below the list.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label3);
    layout->addWidget(SpacerPanel, 1);
    connect(PortListBox, &QListWidget::itemSelectionChanged, this, &TSerialFrame::Changed);
    FillPortList();
}

void TSerialFrame::FillPortList()
{
    {
        // Selection signals stay blocked while the list is rebuilt, so clearing and reselecting do
        // not call Changed step by step; a single Changed call follows once the blocker is gone.
        const QSignalBlocker quiet(PortListBox);
        PortListBox->clear();
        for (const TPortChoice& port : FListPorts()) {
            auto* item = new QListWidgetItem(port.text, PortListBox);
            // The port number travels in the item's user data, and this is what CreateTransport
            // reads back.
            item->setData(Qt::UserRole, port.number);
        }
        // An empty list leaves nothing selected, so IsConfigured stays false and CreateTransport
        // gives null.
        if (PortListBox->count() > 0)
            PortListBox->setCurrentRow(0);
    }
    Changed();
}

bool TSerialFrame::IsConfigured() const
{
    return !PortListBox->selectedItems().isEmpty();
}

std::unique_ptr<TTransport> TSerialFrame::CreateTransport() const
{
    if (!IsConfigured())
        return nullptr;
    auto transport = std::make_unique<TSerialTransport>();
    transport->SetPortNumber(PortListBox->selectedItems().first()->data(Qt::UserRole).toInt());
    return transport;
}

TModemFrame::TModemFrame(QWidget* parent)
    : TSerialFrame(parent, Tr("Choose a Modem:"), &TModemTransport::ListPorts),
      lblPhoneNumber(new QLabel(Tr("Phone Number"), this)), EditPhoneNumber(new QLineEdit(this)),
      lblRedials(new QLabel(Tr("Redials"), this)), editRedials(new QSpinBox(this)),
      chckbxReconnect(new QCheckBox(Tr("Auto-Reconnect"), this))
{
    lblPhoneNumber->setObjectName(QStringLiteral("lblPhoneNumber"));
    EditPhoneNumber->setObjectName(QStringLiteral("EditPhoneNumber"));
    lblRedials->setObjectName(QStringLiteral("lblRedials"));
    editRedials->setObjectName(QStringLiteral("editRedials"));
    chckbxReconnect->setObjectName(QStringLiteral("chckbxReconnect"));
    lblPhoneNumber->setBuddy(EditPhoneNumber);
    editRedials->setRange(0, 99);
    // This relies on the base constructor having installed a QVBoxLayout, so the modem controls
    // land below the port list.
    auto* layout = qobject_cast<QVBoxLayout*>(this->layout());
    for (QWidget* control : {static_cast<QWidget*>(lblPhoneNumber), static_cast<QWidget*>(EditPhoneNumber),
                             static_cast<QWidget*>(lblRedials), static_cast<QWidget*>(editRedials),
                             static_cast<QWidget*>(chckbxReconnect)})
        layout->addWidget(control);
    lblRedials->hide();
    editRedials->hide();
    chckbxReconnect->hide();
}

std::unique_ptr<TTransport> TModemFrame::CreateTransport() const
{
    if (!IsConfigured())
        return nullptr;
    auto transport = std::make_unique<TModemTransport>();
    // The modem is named by the item's text, whereas the serial frame uses the number held in the
    // user data.
    transport->SetModem(PortListBox->selectedItems().first()->text());
    // The number is taken as typed. IsConfigured is inherited and looks only at the selection, so
    // an empty number still counts as complete.
    transport->PhoneNumber = EditPhoneNumber->text();
    return transport;
}

TDemoFrame::TDemoFrame(QWidget* parent)
    : TTransportFrame(parent), notConfigurableLabel(new QLabel(Tr("Not Configurable"), this))
{
    notConfigurableLabel->setObjectName(QStringLiteral("notConfigurableLabel"));
    notConfigurableLabel->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notConfigurableLabel);
}

std::unique_ptr<TTransport> TDemoFrame::CreateTransport() const
{
    return std::make_unique<TDemoTransport>();
}
