/*
 * Builds the Port page: a combo box whose index is the stored port setting, an address edit shown
 * only for the IP choice, and an OK button that only the operator's changes enable. The combo
 * index is written to the settings model on each choice and the address through the base class's
 * edit binding, while ShowSettings and Refresh bring the controls back in line with the model. Two
 * hidden lists copy the link's poll queue at construction and its send queue whenever ShowQueues
 * runs.
 */
#include "PortPage.h"

#include "CommandQueue.h"
#include "DModule.h"
#include "FieldChecks.h"
#include "SerialPort.h"
#include "Translation.h"
#include "Vendorize.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QListWidget* HiddenList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->hide();
    return list;
}

} // namespace

TPortPage::TPortPage(TPageContext& context)
    : TSettingsPage(context, QStringLiteral("TSPort")), FPort(new QComboBox(this)),
      FAddressLabel(new QLabel(Tr("IP Address:"), this)),
      FAddress(AddEdit(QStringLiteral("EdIpAddress"), &TAgentSettings::EdIpAddress, {})),
      FPortOk(AddButton(QStringLiteral("SBPortOK"), Tr("OK"), Tr("Store and activate port"))),
      FSendQueue(HiddenList(QStringLiteral("LBSendQueue"), this)),
      FPollQueue(HiddenList(QStringLiteral("LBPollQueue"), this))
{
    FPort->setObjectName(QStringLiteral("CBPort"));
    FPort->addItem(Tr("none"));
    // "COM3 (ttyUSB0)": the device each number stands for on this machine.
    FPort->addItems(SerialPorts::Labels(TDModule::IpNetPort - 1));
    FPort->addItem(Tr("IP Net"));
    // The index is the setting itself: 0 is none, the last entry is IP Net, and the COM labels lie
    // between them.
    FPort->setCurrentIndex(FSettings.CBPort);
    FPortOk->setEnabled(false);
    // Filled once here; ShowQueues refreshes only the send queue list.
    FPollQueue->addItems(context.Link.PollQueue());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddHeading(Tr("Configure the communication")));
    layout->addWidget(AddHeading(Tr("port for ") + CurrentVendor().managerPacName + QLatin1Char(':')));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Tr("Port:"), this), 0, 0);
    grid->addWidget(FPort, 0, 1);
    grid->addWidget(FPortOk, 0, 2);
    grid->addWidget(FAddressLabel, 1, 0);
    grid->addWidget(FAddress, 1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);

    // The operator's choices enable the store button; the settings read at
    // start-up only show.
    connect(FPort, &QComboBox::activated, this, &TPortPage::CBPortChange);
    // Colours the address on every change, typed or set from the model; the base binding from
    // AddEdit also copies the text into EdIpAddress.
    connect(FAddress, &QLineEdit::textChanged, this,
            [this](const QString& text) { ShowValidity(FAddress, FieldChecks::CheckIpAddress(text)); });
    connect(FAddress, &QLineEdit::textEdited, this, &TPortPage::UpdatePortOk);
    ShowAddressForChoice();
}

void TPortPage::ShowSettings()
{
    TSettingsPage::ShowSettings();
    if (FPort->currentIndex() != FSettings.CBPort) {
        // Blocks the combo's signals so that matching it to the model is not taken for an
        // operator's change.
        const QSignalBlocker quiet(FPort);
        FPort->setCurrentIndex(FSettings.CBPort);
        ShowAddressForChoice();
    }
}

void TPortPage::Refresh()
{
    ShowAddressForChoice();
    FPortOk->setEnabled(false);
}

void TPortPage::ShowQueues()
{
    FSendQueue->clear();
    FSendQueue->addItems(FContext.Link.SendQueue().Lines());
}

bool TPortPage::IpChosen() const
{
    // Decided by the shown text of the entry, not by its index.
    return FPort->currentText().startsWith(QLatin1String("IP"));
}

void TPortPage::ShowAddressForChoice()
{
    FAddressLabel->setVisible(IpChosen());
    FAddress->setVisible(IpChosen());
}

void TPortPage::CBPortChange()
{
    FSettings.CBPort = FPort->currentIndex();
    ShowAddressForChoice();
    UpdatePortOk();
}

void TPortPage::UpdatePortOk()
{
    // A choice of "IP Net" is stored only with an address that passes.
    FPortOk->setEnabled(!IpChosen() || FieldChecks::CheckIpAddress(FAddress->text()));
}
