/*
 * Builds, on first use, the table that ties each agent setting to its page, its configuration
 * section and key, the read request that answers it, its default and cleared texts, accessors into
 * TAgentSettings, and its edit check with a failure message. File-local builders fill rows for
 * each kind of value: plain text, Latin-1 text, address, flag, trap place and ZIZ description.
 * Table lists the rows in the file's section order. The AgentFields functions only filter or
 * search that static list, by section, by page, by the member pointer of a plain text edit, or for
 * the page of a section.
 */
#include "AgentFields.h"

#include "AgentCommands.h"
#include "AgentPages.h"
#include "ConfigFile.h"
#include "FieldChecks.h"
#include "Translation.h"

#include <algorithm>

namespace {

QString AddressFailure(const QString& value)
{
    return Tr("\"%1\" is not an IP address (a.b.c.d).").arg(value);
}

std::function<QString(const QString&)> NumberFailure(int lowest)
{
    // The lowest number only goes into the message; the range itself is checked by the field's
    // Valid function. Type of service reads 0..255 and time to live reads 1..255.
    return [lowest](const QString& value) { return Tr("\"%1\" is not a decimal number %2..255.").arg(value).arg(lowest); };
}

QString Latin1Failure(const QString&)
{
    return AgentCommands::Latin1Failure();
}

bool IsFlag(const QString& value)
{
    return value == QLatin1String("0") || value == QLatin1String("1");
}

bool IsTrapAddress(const QString& value)
{
    // An empty trap place passes, since unused places hold no address.
    return value.isEmpty() || FieldChecks::CheckIpAddress(value);
}

TAgentField Text(TAgentPage page, TCfgSection section, const char* key, const char* read, const char* fallback,
                 const char* cleared, QString TAgentSettings::*field, bool (*valid)(const QString&),
                 std::function<QString(const QString&)> failure)
{
    return {page,
            section,
            QString::fromLatin1(key),
            QString::fromLatin1(read),
            QString::fromLatin1(fallback),
            QString::fromLatin1(cleared),
            [field](const TAgentSettings& s) { return s.*field; },
            [field](TAgentSettings& s, const QString& value) { s.*field = value; },
            valid,
            std::move(failure),
            field};
}

TAgentField Latin1(TAgentPage page, TCfgSection section, const char* key, const char* read, const char* fallback,
                   QString TAgentSettings::*field)
{
    // Latin-1 texts are cleared to an empty string.
    return Text(page, section, key, read, fallback, "", field, AgentCommands::FitsLatin1, Latin1Failure);
}

TAgentField Address(TAgentPage page, TCfgSection section, const char* key, const char* read,
                    QString TAgentSettings::*field)
{
    return Text(page, section, key, read, "0.0.0.0", "", field, FieldChecks::CheckIpAddress, AddressFailure);
}

TAgentField Flag(TAgentPage page, TCfgSection section, const char* key, const char* read, const char* fallback,
                 bool TAgentSettings::*field)
{
    const QString name = QString::fromLatin1(key);
    // Flag rows leave Edit null and are cleared to "0".
    return {page,
            section,
            name,
            QString::fromLatin1(read),
            QString::fromLatin1(fallback),
            QStringLiteral("0"),
            [field](const TAgentSettings& s) { return s.*field ? QStringLiteral("1") : QStringLiteral("0"); },
            [field, name](TAgentSettings& s, const QString& value) {
                // An empty value has no first character to test, so it is refused as missing. Any
                // other value is on unless it starts with '0', so "01" reads as off.
                if (value.isEmpty())
                    throw ECfgFile(Tr("The configuration file gives no value for \"%1\".").arg(name));
                s.*field = value[0] != QLatin1Char('0');
            },
            IsFlag,
            [name](const QString&) { return Tr("\"%1\" takes 1 or 0.").arg(name); }};
}

// TrapAddr1 .. TrapAddr10: the list's entries in order; setting appends the
// ones that are not empty, so the list is emptied before its section is set.
TAgentField TrapAddress(int place)
{
    // All ten places answer to the one read request D7 0B, which returns the whole list. They have
    // no default and no cleared text.
    return {apTraps,
            csTraps,
            QStringLiteral("TrapAddr%1").arg(place + 1),
            QStringLiteral("D7 0B"),
            QString(),
            QString(),
            [place](const TAgentSettings& s) { return s.LBTrapAddresses.value(place); },
            [](TAgentSettings& s, const QString& value) {
                if (!value.isEmpty())
                    s.LBTrapAddresses << value;
            },
            IsTrapAddress,
            AddressFailure};
}

TAgentField ZizText(int row, const char* fallback)
{
    return {apZiz,
            csZiz,
            QStringLiteral("If%1Text").arg(row + 1),
            AgentPages::ZizDescriptionRead(row),
            QString::fromLatin1(fallback),
            QString(),
            [row](const TAgentSettings& s) { return row < s.LVZiz.size() ? s.LVZiz[row].Description : QString(); },
            [row](TAgentSettings& s, const QString& value) {
                if (row < s.LVZiz.size())
                    s.LVZiz[row].Description = value;
            },
            AgentCommands::FitsLatin1,
            Latin1Failure};
}

QList<TAgentField> Table()
{
    using S = TAgentSettings;
    QList<TAgentField> fields{
        Address(apIp, csMyIp, "MyIpAddress", "D7 01", &S::EdMyIpAddress),
        Text(apIp, csMyIp, "MySubnetMask", "D7 02", "255.255.255.0", "", &S::EdMySubnetMask,
             FieldChecks::CheckIpAddress, AddressFailure),
        Address(apIp, csMyIp, "MyDefaultGateway", "D7 03", &S::EdMyDefaultGateway),
        Text(apIp, csMyIp, "TypeOfService", "D7 0F", "0", "0", &S::EdTos, FieldChecks::CheckTypeOfService,
             NumberFailure(0)),
        Text(apIp, csMyIp, "TimeToLive", "D7 0F", "255", "255", &S::EdTtl, FieldChecks::CheckTimeToLive,
             NumberFailure(1)),
        Latin1(apSnmp, csSnmp, "Contact", "D7 04", "Contact", &S::EdSysContact),
        Latin1(apSnmp, csSnmp, "Name", "D7 05", "Name", &S::EdSysName),
        Latin1(apSnmp, csSnmp, "Location", "D7 06", "Location", &S::EdSysLocation),
        Latin1(apCommunities, csCommunities, "Read", "D7 07", "public", &S::EdReadCommunity),
        Latin1(apCommunities, csCommunities, "Write", "D7 08", "public", &S::EdWriteCommunity),
        Latin1(apCommunities, csCommunities, "Trap", "D7 09", "alarm", &S::EdTrapCommunity),
        Flag(apCommunities, csCommunities, "AllowWrite", "D7 0A", "1", &S::CBAllowWrite),
    };
    // The trap places follow the community rows and come before the trap flags, so TrapAddr1 to
    // TrapAddr10 open the traps section in file order.
    for (int place = 0; place < AgentCommands::TrapPlaces; ++place)
        fields << TrapAddress(place);
    return fields << Flag(apTraps, csTraps, "SendTraps", "D7 0C", "1", &S::CBSendTraps)
                  << Flag(apTraps, csTraps, "SendAuthTraps", "D7 0D", "0", &S::CBAuthSendTraps)
                  << Address(apTraps, csTraps, "AuthenticatedIPAddress", "D7 0E", &S::EdAuthIpAddress)
                  << ZizText(0, "Upper Interface Description") << ZizText(1, "Lower Interface Description");
}

} // namespace

namespace AgentFields {

const QList<TAgentField>& All()
{
    // A function-local static builds the table on the first call only. The returned reference, and
    // pointers into it, stay valid for the rest of the program.
    static const QList<TAgentField> fields = Table();
    return fields;
}

QList<TAgentField> OfSection(TCfgSection section)
{
    QList<TAgentField> fields;
    std::copy_if(All().cbegin(), All().cend(), std::back_inserter(fields),
                 [section](const TAgentField& field) { return field.Section == section; });
    return fields;
}

QList<TAgentField> OfPage(TAgentPage page)
{
    QList<TAgentField> fields;
    std::copy_if(All().cbegin(), All().cend(), std::back_inserter(fields),
                 [page](const TAgentField& field) { return field.Page == page; });
    return fields;
}

const TAgentField* OfEdit(QString TAgentSettings::*edit)
{
    const auto found =
        std::find_if(All().cbegin(), All().cend(), [edit](const TAgentField& field) { return field.Edit == edit; });
    return found == All().cend() ? nullptr : &*found;
}

QString Check(const TAgentField& field, const QString& value)
{
    return field.Valid(value) ? QString() : field.Failure(value);
}

TAgentPage PageOf(TCfgSection section)
{
    // This returns the first row of the section; every section in AllSections has at least one row
    // in Table.
    return std::find_if(All().cbegin(), All().cend(), [section](const TAgentField& field) { return field.Section == section; })
        ->Page;
}

std::optional<TCfgSection> SectionOf(TAgentPage page)
{
    const auto found = std::find_if(All().cbegin(), All().cend(), [page](const TAgentField& field) { return field.Page == page; });
    // A page with no row in the table, such as apDevice, gives nothing.
    return found == All().cend() ? std::nullopt : std::optional(found->Section);
}

} // namespace AgentFields
