/*
 * Builds the generic form page: a heading, a grid of labelled edits, and a button row whose store
 * button queues the page's store commands. Each edit is bound to a string member of the agent
 * settings. Edits known to AgentFields also get a check that gates the store button. Three factory
 * functions describe the IP, SNMP and Communities pages as field tables and button names and hand
 * them to this page.
 */
#include "FormPage.h"

#include "AgentCommands.h"
#include "AgentFields.h"
#include "DModule.h"
#include "Translation.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFormPage::TFormPage(TPageContext& context, const QString& name, const QString& heading,
                     const QList<TFormField>& fields, const TFormButtons& buttons, const TCommands& store)
    : TSettingsPage(context, name), FGrid(new QGridLayout), FButtonRow(new QHBoxLayout)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddHeading(heading));
    layout->addLayout(FGrid);
    // The stretch pushes the button row to the bottom however few fields the page has.
    layout->addStretch(1);
    layout->addLayout(FButtonRow);
    FStore = AddButton(QLatin1String(buttons.Store), Tr("Store"), Tr(buttons.StoreHint));
    // store is captured by value, so the commands remain after the caller's copy is gone.
    connect(FStore, &QToolButton::clicked, this, [this, store] { Queue(store); });
    FButtonRow->addWidget(FStore);
    // Re-read and FromCfg buttons appear only when their names are given; the store button is
    // always present.
    if (buttons.ReRead)
        FButtonRow->addWidget(AddReReadButton(QLatin1String(buttons.ReRead), Tr(buttons.ReReadHint)));
    if (buttons.FromCfg)
        FButtonRow->addWidget(AddFromCfgButton(QLatin1String(buttons.FromCfg)));
    FButtonRow->addStretch(1);
    for (const TFormField& field : fields) {
        QLineEdit* edit = AddEdit(QLatin1String(field.Name), field.Field, field.Hint ? Tr(field.Hint) : QString(),
                                  field.MaxLength);
        // Each field takes a new row below the ones already in the grid, so fields appear in table
        // order.
        const int row = FGrid->rowCount();
        auto* label = new QLabel(Tr(field.Label), this);
        // The buddy lets a mnemonic in the label move focus to its edit.
        label->setBuddy(edit);
        FGrid->addWidget(label, row, 0);
        FGrid->addWidget(edit, row, 1);
        if (const TAgentField* setting = AgentFields::OfEdit(field.Field))
            Guard(edit, setting->Valid, FStore, field.Failure ? field.Failure() : QString());
    }
}

QCheckBox* TFormPage::AddFlag(const QString& name, const QString& caption, bool TAgentSettings::*field)
{
    QCheckBox* box = AddCheckBox(name, caption, field);
    // The check box goes in the edit column on a new row, aligned under the edits rather than the
    // labels.
    FGrid->addWidget(box, FGrid->rowCount(), 1);
    return box;
}

namespace {

constexpr const char* AddressHint = TrNoop("for \"undefined\" enter 0.0.0.0");

} // namespace

TFormPage* CreateIpPage(TPageContext& context)
{
    const QList<TFormField> fields{
        {TrNoop("IP- Address:"), "EdMyIpAddress", &TAgentSettings::EdMyIpAddress, AddressHint, 0},
        {TrNoop("Subnet Mask:"), "EdMySubnetMask", &TAgentSettings::EdMySubnetMask,
         TrNoop("For addresses outside the subnet the gateway is used"), 0},
        {TrNoop("Default Gateway:"), "EdMyDefaultGateway", &TAgentSettings::EdMyDefaultGateway, AddressHint, 0},
        {TrNoop("Type of service:"), "EdTos", &TAgentSettings::EdTos, TrNoop("Decimal number 0..255"), 3},
        {TrNoop("Time to live:"), "EdTtl", &TAgentSettings::EdTtl, TrNoop("Decimal number 1..255"), 3},
    };
    return new TFormPage(context, QStringLiteral("TSIP"), Tr("Configure the IP interface of the Proxy Agent:"),
                         fields,
                         {"SBTakeIP", TrNoop("Stores displayed IP settings to proxy agent"), "SBCancelIP",
                          TrNoop("Discard changes and re-read IP settings"), "SBFromCfgIp"},
                         &AgentCommands::StoreIp);
}

TFormPage* CreateSnmpPage(TPageContext& context)
{
    using namespace AgentCommands;
    constexpr int textLimit = 255;
    const QList<TFormField> fields{
        {TrNoop("SysContact:"), "EdSysContact", &TAgentSettings::EdSysContact,
         TrNoop("sets the agent's mib-2.system.sysContact variable"), textLimit, Latin1Failure},
        {TrNoop("SysName:"), "EdSysName", &TAgentSettings::EdSysName,
         TrNoop("sets the agent's mib-2.system.sysName variable"), textLimit, Latin1Failure},
        {TrNoop("SysLocation:"), "EdSysLocation", &TAgentSettings::EdSysLocation,
         TrNoop("sets the agent's mib-2.system.sysLocation variable"), textLimit, Latin1Failure},
    };
    TDModule& link = context.Link;
    return new TFormPage(context, QStringLiteral("TSSNMP"), Tr("Proxy Agent SNMP description strings:"), fields,
                         {"SBSnmpOk", TrNoop("Stores displayed SNMP ID settings to proxy agent"), "SBSnmpReRead",
                          TrNoop("Cancel and re-read variables"), "SBFromCfgSnmp"},
                         [&link](TAgentSettings& settings, TCommandQueue& queue) {
                             AgentCommands::StoreSnmp(settings, queue, link.MaxMessageLength());
                         });
}

TFormPage* CreateCommunitiesPage(TPageContext& context)
{
    using namespace AgentCommands;
    constexpr int communityLimit = AgentCommands::ShortTextLimit;
    const QList<TFormField> fields{
        {TrNoop("Community for read access:"), "EdReadCommunity", &TAgentSettings::EdReadCommunity, nullptr,
         communityLimit, Latin1Failure},
        {TrNoop("Community for write access:"), "EdWriteCommunity", &TAgentSettings::EdWriteCommunity, nullptr,
         communityLimit, Latin1Failure},
        {TrNoop("Alarm/Trap community:"), "EdTrapCommunity", &TAgentSettings::EdTrapCommunity, nullptr, communityLimit,
         Latin1Failure},
    };
    auto* page = new TFormPage(
        context, QStringLiteral("TSCommunity"), Tr("Define the community names for the different access types:"),
        fields,
        {"SBCommunityOk", TrNoop("Stores displayed communities settings to proxy agent"), "SBCommunityReRead",
         TrNoop("Discard changes and re-read communities settings"), "SBFromCfgCommunities"},
        &AgentCommands::StoreCommunities);
    // The write-access flag is added after construction, so it sits below the three community
    // edits.
    page->AddFlag(QStringLiteral("CBAllowWrite"), Tr("Allow write access"), &TAgentSettings::CBAllowWrite);
    return page;
}
