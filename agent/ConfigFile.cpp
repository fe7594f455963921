#include "ConfigFile.h"

#include "AgentSettings.h"
#include "Profile.h"
#include "Translation.h"

#include <QFile>

#include <functional>

namespace {

// One key of a section and the field it belongs to.
struct TEntry {
    QString Key;
    QString Default;
    std::function<QString(const TAgentSettings&)> Get;
    std::function<void(TAgentSettings&, const QString& value)> Set;
};

TEntry Text(const char* key, const char* fallback, QString TAgentSettings::*field)
{
    return {QString::fromLatin1(key), QString::fromLatin1(fallback),
            [field](const TAgentSettings& s) { return s.*field; },
            [field](TAgentSettings& s, const QString& value) { s.*field = value; }};
}

TEntry Flag(const char* key, const char* fallback, bool TAgentSettings::*field)
{
    const QString name = QString::fromLatin1(key);
    return {name, QString::fromLatin1(fallback),
            [field](const TAgentSettings& s) { return s.*field ? QStringLiteral("1") : QStringLiteral("0"); },
            [field, name](TAgentSettings& s, const QString& value) {
                if (value.isEmpty())
                    throw ECfgFile(Tr("The configuration file gives no value for \"%1\".").arg(name));
                s.*field = value[0] != QLatin1Char('0');
            }};
}

// TrapAddr1 .. TrapAddr10: the list's entries in order; reading appends the
// ones that are not empty.
TEntry TrapAddress(int place)
{
    return {QStringLiteral("TrapAddr%1").arg(place + 1), QString(),
            [place](const TAgentSettings& s) { return s.LBTrapAddresses.value(place); },
            [](TAgentSettings& s, const QString& value) {
                if (!value.isEmpty())
                    s.LBTrapAddresses << value;
            }};
}

TEntry ZizText(int row, const char* fallback)
{
    return {QStringLiteral("If%1Text").arg(row + 1), QString::fromLatin1(fallback),
            [row](const TAgentSettings& s) { return row < s.LVZiz.size() ? s.LVZiz[row].Description : QString(); },
            [row](TAgentSettings& s, const QString& value) {
                if (row < s.LVZiz.size())
                    s.LVZiz[row].Description = value;
            }};
}

QString SectionName(TCfgSection section)
{
    static const char* const names[] = {"MyIP", "SNMP", "Communities", "Traps", "ZIZ"};
    return QString::fromLatin1(names[section]);
}

QList<TEntry> Entries(TCfgSection section)
{
    using S = TAgentSettings;
    switch (section) {
    case csMyIp:
        return {Text("MyIpAddress", "0.0.0.0", &S::EdMyIpAddress),
                Text("MySubnetMask", "255.255.255.0", &S::EdMySubnetMask),
                Text("MyDefaultGateway", "0.0.0.0", &S::EdMyDefaultGateway), Text("TypeOfService", "0", &S::EdTos),
                Text("TimeToLive", "255", &S::EdTtl)};
    case csSnmp:
        return {Text("Contact", "Contact", &S::EdSysContact), Text("Name", "Name", &S::EdSysName),
                Text("Location", "Location", &S::EdSysLocation)};
    case csCommunities:
        return {Text("Read", "public", &S::EdReadCommunity), Text("Write", "public", &S::EdWriteCommunity),
                Text("Trap", "alarm", &S::EdTrapCommunity), Flag("AllowWrite", "1", &S::CBAllowWrite)};
    case csTraps: {
        QList<TEntry> entries;
        for (int place = 0; place < 10; ++place)
            entries << TrapAddress(place);
        return entries << Flag("SendTraps", "1", &S::CBSendTraps) << Flag("SendAuthTraps", "0", &S::CBAuthSendTraps)
                       << Text("AuthenticatedIPAddress", "0.0.0.0", &S::EdAuthIpAddress);
    }
    case csZiz:
        return {ZizText(0, "Upper Interface Description"), ZizText(1, "Lower Interface Description")};
    }
    return {};
}

void Load(TProfile& ini)
{
    if (!ini.Load())
        throw ECfgFile(Tr("Cannot read the configuration file \"%1\": %2.").arg(ini.IniFileName, ini.ErrorText));
}

} // namespace

namespace ConfigFile {

void ReadSection(TProfile& ini, TCfgSection section, TAgentSettings& settings)
{
    if (!QFile::exists(ini.IniFileName))
        return;
    Load(ini);
    ini.Action = paRead;
    ini.Category = SectionName(section);
    if (section == csTraps)
        settings.LBTrapAddresses.clear();
    for (const TEntry& entry : Entries(section)) {
        ini.KeyName = entry.Key;
        ini.DefaultValue = entry.Default;
        ini.Execute();
        entry.Set(settings, ini.DataString);
    }
}

void Write(TProfile& ini, const TAgentSettings& settings)
{
    Load(ini);
    ini.Action = paWrite;
    for (const TCfgSection section : {csMyIp, csSnmp, csCommunities, csTraps, csZiz}) {
        ini.Category = SectionName(section);
        for (const TEntry& entry : Entries(section)) {
            ini.KeyName = entry.Key;
            ini.DataString = entry.Get(settings);
            ini.Execute();
        }
    }
    if (!ini.Save())
        throw ECfgFile(Tr("Cannot write the configuration file \"%1\": %2.").arg(ini.IniFileName, ini.ErrorText));
}

} // namespace ConfigFile
