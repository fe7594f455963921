/*
 * Maps registry-style paths onto QSettings in the user's native format and keeps the
 * configurator's port index and IP address there. OpenPath turns "Software\Org\App\rest" into
 * organisation, application and group, and ReadString and WriteString reopen the path on every
 * call, turning QSettings failures into ERegistryException. Read tolerates missing values and
 * falls back to defaults; Write lets the first failure propagate.
 */
#include "ProgramSettings.h"

#include "AgentSettings.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString PortIndexName = QStringLiteral("PCPortIndex");
const QString IpAddressName = QStringLiteral("IpAddress");
const QString DefaultIpAddress = QStringLiteral("127.0.0.0");
constexpr int LastPortIndex = 21; // "IP Net"

[[noreturn]] void OpenFailed()
{
    throw ERegistryException(Tr("RegOpenKey failed!"));
}

} // namespace

TRegistry1632::TRegistry1632() = default;

TRegistry1632::~TRegistry1632() = default;

void TRegistry1632::OpenPath(const QString& path)
{
    // Dropped first, so a failed open leaves FKey empty rather than on the previous path.
    FKey.reset();
    FPath = path;
    // "Software\QV\ZentrelPAC\" gives three parts; SkipEmptyParts drops the empty piece after the
    // trailing backslash.
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts[0].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        OpenFailed();
    auto key = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, parts[1], parts[2]);
    // An unreadable or unwritable file shows when a value is read or written.
    if (!QDir().mkpath(QFileInfo(key->fileName()).absolutePath()))
        OpenFailed();
    // Further parts become nested groups: "Software\QV\App\Ports\Com" opens group "Ports/Com".
    parts.remove(0, 3);
    if (!parts.isEmpty())
        key->beginGroup(parts.join(QLatin1Char('/')));
    FKey = std::move(key);
}

void TRegistry1632::WriteString(const QString& path, const QString& name, const QString& value)
{
    OpenPath(path);
    FKey->setValue(name, value);
    // Written to disk now, so status() reports a failed write before this call returns.
    FKey->sync();
    if (FKey->status() != QSettings::NoError)
        throw ERegistryException(Tr("RegSetValue failed: %1 set to %2").arg(path + name, value));
}

QString TRegistry1632::ReadString(const QString& path, const QString& name)
{
    OpenPath(path);
    // A name that was never stored gives an invalid QVariant, which throws below.
    const QVariant value = FKey->value(name);
    if (!value.isValid() || FKey->status() == QSettings::AccessError)
        throw ERegistryException(Tr("RegQueryValue failed: %1").arg(path + name));
    return value.toString();
}

namespace ProgramSettings {

QString ProgramFileName()
{
    // The name the program was started under, so that a renamed copy (also a
    // link to the program) keeps its own settings.
    const QStringList arguments = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
    // Started as "/opt/x/ZentrelPAC.exe" this gives "ZentrelPAC"; without a QCoreApplication
    // instance it falls back on applicationName.
    QString name = arguments.isEmpty() ? QCoreApplication::applicationName() : QFileInfo(arguments[0]).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString KeyPath(const QString& programName)
{
    return QStringLiteral("Software\\QV\\") + programName + QLatin1Char('\\');
}

void Read(const QString& programName, TAgentSettings& settings)
{
    const QString path = KeyPath(programName);
    TRegistry1632 registry;
    // Settings that cannot be opened at all are reported; missing values are not.
    registry.OpenPath(path);
    // Set before reading, so a missing, non-numeric or out-of-range value leaves 0: "abc" and "22"
    // both give 0.
    settings.CBPort = 0;
    try {
        bool number = false;
        const int index = registry.ReadString(path, PortIndexName).toInt(&number);
        if (number && index >= 0 && index <= LastPortIndex)
            settings.CBPort = index;
    } catch (const ERegistryException&) {
        // A first run: no port chosen yet.
    }
    try {
        settings.EdIpAddress = registry.ReadString(path, IpAddressName);
    } catch (const ERegistryException&) {
        settings.EdIpAddress = DefaultIpAddress;
    }
    if (settings.EdIpAddress == QLatin1String("0.0.0.0"))
        settings.EdIpAddress = DefaultIpAddress;
}

void Write(const QString& programName, const TAgentSettings& settings)
{
    const QString path = KeyPath(programName);
    TRegistry1632 registry;
    // No try here: if the port index cannot be written, the IP address is not written either.
    registry.WriteString(path, PortIndexName, QString::number(settings.CBPort));
    registry.WriteString(path, IpAddressName, settings.EdIpAddress);
}

} // namespace ProgramSettings
