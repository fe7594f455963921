#pragma once

#include "Exception.h"

#include <QString>

#include <memory>

class QSettings;
class TAgentSettings;

class ERegistryException : public Exception {
public:
    using Exception::Exception;
};

// The thin layer over the program's stored settings. A path names one
// program's settings the way the registry did: "Software\QV\ZentrelPAC\" is
// organisation QV, application ZentrelPAC (~/.config/QV/ZentrelPAC.conf);
// further parts are groups inside it. Values are strings.
class TRegistry1632 {
public:
    TRegistry1632();
    ~TRegistry1632();

    // Opens the settings the path names, creating their folder as needed.
    // Throws "RegOpenKey failed!".
    void OpenPath(const QString& path);
    // Stores the value and writes it to disk at once. Throws "RegSetValue
    // failed: ..." when the settings cannot be written.
    void WriteString(const QString& path, const QString& name, const QString& value);
    // Throws "RegQueryValue failed: ..." when the value is missing or the
    // settings cannot be read.
    QString ReadString(const QString& path, const QString& name);

private:
    std::unique_ptr<QSettings> FKey;
    QString FPath;
};

// The configurator's own settings: how it reaches the agent.
namespace ProgramSettings {

// The program file's name without folder and without a ".exe" ending; copies
// under other names keep separate settings.
QString ProgramFileName();
// "Software\QV\" + programName + "\".
QString KeyPath(const QString& programName);
// CBPort from "PCPortIndex" (0 "none" when missing, not a number or out of
// range) and EdIpAddress from "IpAddress" ("127.0.0.0" when missing or
// "0.0.0.0"). Throws "RegOpenKey failed!" when the settings cannot be opened.
void Read(const QString& programName, TAgentSettings& settings);
// Stores CBPort and EdIpAddress; throws ERegistryException on failure.
void Write(const QString& programName, const TAgentSettings& settings);

} // namespace ProgramSettings
