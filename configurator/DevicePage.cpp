/*
 * Builds the Device page. Read-only labels are each bound to a string field of the agent settings.
 * The Software label has a context menu with one checkable link entry. Refresh and reset buttons
 * sit in the bottom row. ShowSettings copies every bound field into its label, and the link
 * entry's caption and check state from the settings.
 */
#include "DevicePage.h"

#include "CommandQueue.h"
#include "DModule.h"
#include "Translation.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

TDevicePage::TDevicePage(TPageContext& context)
    : TSettingsPage(context, QStringLiteral("TSDevice")), FLinkMenu(new QMenu(this))
{
    FLinkMenu->setObjectName(QStringLiteral("PMLink"));
    // A disabled first action serves as the menu's heading.
    FLinkMenu->addAction(Tr("SW link information:"))->setEnabled(false);
    FLinkMenu->addSeparator();
    FLinkEntry = FLinkMenu->addAction(FSettings.LinkEntryCaption);
    FLinkEntry->setObjectName(QStringLiteral("Link1"));
    FLinkEntry->setCheckable(true);

    auto* software = new QLabel(Tr("Software:"), this);
    software->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(software, &QLabel::customContextMenuRequested, this,
            [this, software](const QPoint& at) { FLinkMenu->popup(software->mapToGlobal(at)); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Tr("Device Class:"), this), 0, 0);
    grid->addWidget(AddValue(QStringLiteral("LbDvClassName"), &TAgentSettings::LbDvClassName), 0, 1, 1, 2);
    grid->addWidget(new QLabel(Tr("Hardware:"), this), 1, 0);
    grid->addWidget(AddValue(QStringLiteral("LBDvHardware"), &TAgentSettings::LBDvHardware), 1, 1, 1, 2);
    grid->addWidget(software, 2, 0);
    grid->addWidget(AddValue(QStringLiteral("LBDvSwVersion"), &TAgentSettings::LBDvSwVersion), 2, 1);
    grid->addWidget(AddValue(QStringLiteral("LBDvVersDate"), &TAgentSettings::LBDvVersDate), 2, 2);
    grid->addWidget(new QLabel(Tr("Serial #:"), this), 3, 0);
    grid->addWidget(AddValue(QStringLiteral("LBDvSerialCode"), &TAgentSettings::LBDvSerialCode), 3, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    // LBDvType is bound and kept current like the other labels, but it is never placed or shown.
    AddValue(QStringLiteral("LBDvType"), &TAgentSettings::LBDvType)->hide();

    QToolButton* refresh =
        AddReReadButton(QStringLiteral("SBDeviceLabel"), Tr("Refresh device ID & type information"));
    refresh->setText(Tr("Refresh"));
    QToolButton* reset = AddButton(QStringLiteral("SBReset"), Tr("Reset"), Tr("Warm reboot the proxy agent"));
    reset->setStyleSheet(QStringLiteral("color: rgb(192, 32, 32); font-weight: bold"));
    // Reset queues the FD command at once, without asking for confirmation.
    connect(reset, &QToolButton::clicked, this, [this] { FContext.Link.SendQueue().Append(QStringLiteral("FD")); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch(1);
    buttons->addWidget(reset);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddHeading(Tr("Device type")));
    layout->addWidget(AddHeading(Tr("information:")));
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Fills the labels once at construction.
    ShowSettings();
}

QLabel* TDevicePage::AddValue(const QString& name, QString TAgentSettings::*field)
{
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Each label is remembered with its member pointer so ShowSettings can refresh it. The caller
    // places the returned label.
    FValues.emplace_back(label, field);
    return label;
}

void TDevicePage::ShowSettings()
{
    for (const auto& [label, field] : FValues)
        label->setText(FSettings.*field);
    FLinkEntry->setText(FSettings.LinkEntryCaption);
    FLinkEntry->setChecked(FSettings.LinkEntryChecked);
}
