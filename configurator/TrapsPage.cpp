/*
 * Implements the Traps page, where trap destination addresses are kept in a list widget and
 * changed through one edit line with Store, Edit and Erase buttons. Every change to the list is
 * copied whole into the settings model by TakeList, and ShowSettings copies the model back only
 * when the two differ. The store-trap button follows the edit's address check and the places left,
 * while the page's Store button, guarded by the authentication address check, queues the commands
 * built from the whole model.
 */
#include "TrapsPage.h"

#include "AgentCommands.h"
#include "AgentFields.h"
#include "FieldChecks.h"
#include "Translation.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TTrapsPage::TTrapsPage(TPageContext& context)
    : TSettingsPage(context, QStringLiteral("TSTraps")), FList(new QListWidget(this)),
      FEdit(AddEdit(QStringLiteral("EdTrapAddress"), &TAgentSettings::EdTrapAddress,
                    Tr("Edit or add a trap IP address"))),
      FStoreTrap(AddButton(QStringLiteral("SBStoreTrap"), Tr("Store"), Tr("Store trap IP address"))),
      FEditTrap(AddButton(QStringLiteral("SBEditTrap"), Tr("Edit"), Tr("Edit entry"))),
      FEraseTrap(AddButton(QStringLiteral("SBEraseTrap"), Tr("Erase"), Tr("Erase entry or entries"))),
      FMenu(new QMenu(this))
{
    FList->setObjectName(QStringLiteral("LBTrapAddresses"));
    FList->setToolTip(Tr("Max. 10 trap IP addresses"));
    // Extended selection lets Erase remove several entries at once; Edit acts on one.
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setContextMenuPolicy(Qt::CustomContextMenu);
    FMenu->setObjectName(QStringLiteral("TrapIpMenu"));
    QAction* unselectAll = FMenu->addAction(Tr("Unselect all"));
    unselectAll->setObjectName(QStringLiteral("Unselectall1"));
    connect(unselectAll, &QAction::triggered, this, [this] {
        FList->clearSelection();
        // Refreshes the buttons for the now empty selection.
        LBTrapAddressesClick();
    });
    connect(FList, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { FMenu->popup(FList->viewport()->mapToGlobal(at)); });
    connect(FList, &QListWidget::itemSelectionChanged, this, &TTrapsPage::LBTrapAddressesClick);
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] {
        if (SelectedRows().size() == 1)
            SBEditTrapClick();
    });
    connect(FEdit, &QLineEdit::textChanged, this, &TTrapsPage::UpdateStoreTrap);
    // Enter stores while storing is possible; it never goes further.
    connect(FEdit, &QLineEdit::returnPressed, this, [this] {
        if (FStoreTrap->isEnabled())
            SBStoreTrapClick();
    });
    FEdit->installEventFilter(this);
    connect(FStoreTrap, &QToolButton::clicked, this, &TTrapsPage::SBStoreTrapClick);
    connect(FEditTrap, &QToolButton::clicked, this, &TTrapsPage::SBEditTrapClick);
    connect(FEraseTrap, &QToolButton::clicked, this, &TTrapsPage::SBEraseTrapClick);

    QCheckBox* sendTraps = AddCheckBox(QStringLiteral("CBSendTraps"), Tr("Send traps"), &TAgentSettings::CBSendTraps,
                                       Tr("Send traps if states change"));
    QCheckBox* authTraps = AddCheckBox(QStringLiteral("CBAuthSendTraps"), Tr("Authentication traps"),
                                       &TAgentSettings::CBAuthSendTraps, Tr("Send traps with non-authorized access"));
    QLineEdit* authAddress =
        AddEdit(QStringLiteral("EdAuthIpAddress"), &TAgentSettings::EdAuthIpAddress, Tr("Define authent. IP address"));
    QToolButton* store =
        AddButton(QStringLiteral("SBTrapsOk"), Tr("Store"), Tr("Stores displayed trap settings to proxy agent"));
    // The authentication address guards the page's Store button, using the check the agent field
    // table keeps for that edit.
    Guard(authAddress, AgentFields::OfEdit(&TAgentSettings::EdAuthIpAddress)->Valid, store);
    // Store builds commands from the whole model, trap list included, which TakeList keeps
    // current.
    connect(store, &QToolButton::clicked, this, [this] { Queue(&AgentCommands::StoreTraps); });

    auto* side = new QVBoxLayout;
    side->addWidget(sendTraps);
    side->addWidget(authTraps);
    side->addWidget(new QLabel(Tr("Authentication"), this));
    side->addWidget(new QLabel(Tr("IP address:"), this));
    side->addWidget(authAddress);
    side->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Tr("Trap destination") + QLatin1Char('\n') + Tr("IP address:"), this), 0, 0,
                    Qt::AlignTop);
    grid->addWidget(FList, 0, 1, 1, 4);
    grid->addLayout(side, 0, 5);
    grid->addWidget(new QLabel(Tr("Edit address:"), this), 1, 0);
    grid->addWidget(FEdit, 1, 1);
    grid->addWidget(FStoreTrap, 1, 2);
    grid->addWidget(FEditTrap, 1, 3);
    grid->addWidget(FEraseTrap, 1, 4);
    grid->setRowStretch(0, 1); // the edit row stays at the bottom
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(store);
    buttons->addWidget(AddReReadButton(QStringLiteral("SBTrapsReRead"), Tr("Discard changes and re-read traps settings")));
    buttons->addWidget(AddFromCfgButton(QStringLiteral("SBFromCfgTraps")));
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    ShowSettings();
    LBTrapAddressesClick();
    // Needed because LBTrapAddressesClick may have enabled it for a valid address already held in
    // the model.
    FStoreTrap->setEnabled(false); // until the operator edits an address
}

void TTrapsPage::ShowSettings()
{
    TSettingsPage::ShowSettings();
    QStringList shown;
    for (int row = 0; row < FList->count(); ++row)
        shown << FList->item(row)->text();
    // Rebuilt only when the entries differ from the model, so an unchanged model keeps the
    // operator's selection.
    if (shown != FSettings.LBTrapAddresses) {
        FList->clear();
        FList->addItems(FSettings.LBTrapAddresses);
    }
}

bool TTrapsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the edit re-evaluates the store-trap button, which the constructor left disabled
    // whatever the edit held.
    if (watched == FEdit && event->type() == QEvent::FocusIn)
        UpdateStoreTrap();
    // The event is passed on, never consumed.
    return TSettingsPage::eventFilter(watched, event);
}

QList<int> TTrapsPage::SelectedRows() const
{
    // Ascending row order, which SBEraseTrapClick relies on when it walks them backwards.
    QList<int> rows;
    for (int row = 0; row < FList->count(); ++row)
        if (FList->item(row)->isSelected())
            rows << row;
    return rows;
}

void TTrapsPage::TakeList()
{
    // The model's list is replaced as a whole, in the widget's order.
    FSettings.LBTrapAddresses.clear();
    for (int row = 0; row < FList->count(); ++row)
        FSettings.LBTrapAddresses << FList->item(row)->text();
}

void TTrapsPage::LBTrapAddressesClick()
{
    const qsizetype selected = SelectedRows().size();
    FEraseTrap->setEnabled(selected >= 1);
    FEditTrap->setEnabled(selected == 1);
    UpdateStoreTrap();
}

void TTrapsPage::UpdateStoreTrap()
{
    const bool valid = FieldChecks::CheckIpAddress(FEdit->text());
    ShowValidity(FEdit, valid);
    // A full list only takes a replacement for one selected entry.
    const bool room = FList->count() < AgentCommands::TrapPlaces || SelectedRows().size() == 1;
    // Example: with the list holding TrapPlaces entries and two rows selected, room is false and
    // the button stays disabled even for a valid address.
    FStoreTrap->setEnabled(valid && room);
}

void TTrapsPage::SBStoreTrapClick()
{
    const QList<int> selected = SelectedRows();
    // One selected row is replaced; otherwise the address is appended while places are left, and a
    // full list leaves list and model unchanged.
    if (selected.size() == 1)
        FList->item(selected.first())->setText(FEdit->text());
    else if (FList->count() < AgentCommands::TrapPlaces)
        FList->addItem(FEdit->text());
    else
        return;
    TakeList();
    FEdit->clear();
    // Makes the last row current without changing the selection.
    FList->setCurrentRow(FList->count() - 1, QItemSelectionModel::NoUpdate);
}

void TTrapsPage::SBEditTrapClick()
{
    const QList<int> selected = SelectedRows();
    if (!selected.isEmpty())
        FEdit->setText(FList->item(selected.last())->text());
}

void TTrapsPage::SBEraseTrapClick()
{
    const QList<int> selected = SelectedRows();
    // Removed from the highest row down so earlier removals do not shift the rows still to go:
    // rows 1 and 3 are taken as 3, then 1.
    for (auto row = selected.crbegin(); row != selected.crend(); ++row)
        delete FList->takeItem(*row);
    TakeList();
    // Refreshes the buttons for the selection left after removal.
    LBTrapAddressesClick();
}
