#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// What a scrape tells of one link, taken from what the link already holds.
struct TLinkSample {
    QString link;
    QString target;
    QString model;    // empty until a head is found
    QString serial;   // empty while not told
    QString firmware; // empty while not told
    bool up = false;  // a head is found and followed
    std::optional<qint32> inputPowerRaw;
    std::optional<double> inputPowerDbm;
    std::optional<double> inputPowerBars;
    std::optional<double> temperatureCelsius;
    // LH001 to LH011 with their levels (0 cleared ... 3 information); empty
    // while no head is up.
    std::vector<std::pair<QString, int>> alarms;
    quint64 found = 0;
    quint64 lost = 0;
    quint64 closed = 0;
    quint64 recordsLogged = 0;
    quint64 logErrors = 0;
    std::optional<qint64> lastUpdate; // Unix seconds
};

// The Prometheus text exposition format, version 0.0.4.
namespace MetricsExposition {

inline constexpr char ContentType[] = "text/plain; version=0.0.4; charset=utf-8";

// Every metric with its HELP and TYPE lines, the links in the given order.
QByteArray Render(const std::vector<TLinkSample>& links);

// A label value with backslash, double quote and line feed escaped.
QByteArray EscapeLabelValue(const QString& value);

} // namespace MetricsExposition
