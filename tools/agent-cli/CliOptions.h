#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class TAgentSettings;
class TDModule;

// How the program reaches the agent: "ip:ADDRESS[:PORT]", "com:N" or
// "serial:/dev/DEVICE".
struct TAgentTarget {
    int PortChoice = 0; // as the configurator's port list: 1..20 COM n, 21 IP Net
    QString Address; // for UDP
    quint16 UdpPort = 0; // 0: the agent port
    QString Device; // a serial device named directly

    // Nothing when the text names no agent.
    static std::optional<TAgentTarget> Parse(const QString& text);
    // The configurator's own choice (PCPortIndex, IpAddress).
    static TAgentTarget FromSettings(const TAgentSettings& settings);
    // How messages name the agent: its address, device or "COMn".
    QString Name() const;
    // Points the link at the agent.
    void ApplyTo(TDModule& link) const;
};

// The command line: options, the command and its arguments.
struct TCliOptions {
    std::optional<TAgentTarget> Target;
    bool Json = false;
    int TimeoutMs = 5000;
    QString Command;
    QStringList Arguments;
    bool Help = false;
    bool Version = false;

    // Nothing, with the reason in error, for a command line that is not usable.
    static std::optional<TCliOptions> Parse(const QStringList& arguments, QString& error);
    static QString HelpText();
};
