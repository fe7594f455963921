/*
 * Builds the Prometheus text exposition for all links. Render goes through a fixed list of metric
 * families. For each family, a TFamily writes the HELP and TYPE lines, then a lambda adds each
 * link's series, formatted by Series with label values escaped. A reading a link lacks adds no
 * series, so a family can end up as its two header lines only.
 */
#include "MetricsExposition.h"

#include <functional>

namespace MetricsExposition {

namespace {

using TLabels = std::vector<std::pair<const char*, QString>>;

QByteArray Number(double value)
{
    // Shortest 'g' form with up to 15 significant digits. For example, -42.5 gives "-42.5" and
    // 1e20 gives "1e+20".
    return QByteArray::number(value, 'g', 15);
}

QByteArray Series(const char* name, const TLabels& labels, const QByteArray& value)
{
    // Braces are always written. For example, name zentrel_link_up with label link "a" and value
    // "1" gives the line zentrel_link_up{link="a"} 1.
    QByteArray line = name;
    line += '{';
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0)
            line += ',';
        line += labels[i].first;
        line += "=\"" + EscapeLabelValue(labels[i].second) + '"';
    }
    line += "} " + value + '\n';
    return line;
}

// One metric: its HELP and TYPE lines, then each link's series from add.
class TFamily {
public:
    // The header lines are written when the family is constructed, so its series must be added
    // afterwards and before the next family starts. out must outlive the family, which keeps only
    // a reference to it.
    TFamily(QByteArray& out, const char* name, const char* type, const char* help) : FOut(out), FName(name)
    {
        FOut += QByteArray("# HELP ") + name + ' ' + help + '\n';
        FOut += QByteArray("# TYPE ") + name + ' ' + type + '\n';
    }

    void Add(const TLabels& labels, const QByteArray& value) { FOut += Series(FName, labels, value); }
    // The common case: a series whose only label is the link name.
    void Add(const QString& link, const QByteArray& value) { Add({{"link", link}}, value); }

private:
    QByteArray& FOut;
    const char* FName;
};

void AddOptional(TFamily& family, const TLinkSample& link, const std::optional<double>& value)
{
    if (value)
        family.Add(link.link, Number(*value));
}

} // namespace

QByteArray EscapeLabelValue(const QString& value)
{
    QByteArray escaped;
    // Works byte by byte over the UTF-8 form. A multi-byte character passes unchanged, since none
    // of its bytes equals a backslash, quote or line feed. For example, a"b becomes a\"b.
    for (const char c : value.toUtf8()) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '"')
            escaped += "\\\"";
        else if (c == '\n')
            escaped += "\\n";
        else
            escaped += c;
    }
    return escaped;
}

QByteArray Render(const std::vector<TLinkSample>& links)
{
    QByteArray out;
    // Each family walks every link before the next family begins, so a family's series stay
    // together under its header, in the links' order.
    const auto each = [&](const char* name, const char* type, const char* help,
                          const std::function<void(TFamily&, const TLinkSample&)>& add) {
        TFamily family(out, name, type, help);
        for (const TLinkSample& link : links)
            add(family, link);
    };
    each("zentrel_link_up", "gauge", "1 while a head is found and followed, else 0.",
         [](TFamily& f, const TLinkSample& l) { f.Add(l.link, l.up ? "1" : "0"); });
    each("zentrel_link_info", "gauge", "The link's target and its head as known.",
         [](TFamily& f, const TLinkSample& l) {
             f.Add({{"link", l.link}, {"target", l.target}, {"model", l.model}, {"serial", l.serial},
                    {"firmware", l.firmware}},
                   "1");
         });
    each("zentrel_input_power_raw", "gauge", "The head's raw input power reading.",
         [](TFamily& f, const TLinkSample& l) {
             // The raw reading is an integer and is written with QByteArray::number rather than
             // Number.
             if (l.inputPowerRaw)
                 f.Add(l.link, QByteArray::number(*l.inputPowerRaw));
         });
    each("zentrel_input_power_dbm", "gauge", "The input power in dBm.",
         [](TFamily& f, const TLinkSample& l) { AddOptional(f, l, l.inputPowerDbm); });
    each("zentrel_input_power_bars", "gauge", "The input power in bars.",
         [](TFamily& f, const TLinkSample& l) { AddOptional(f, l, l.inputPowerBars); });
    each("zentrel_temperature_celsius", "gauge", "The head's internal temperature.",
         [](TFamily& f, const TLinkSample& l) { AddOptional(f, l, l.temperatureCelsius); });
    each("zentrel_alarm_level", "gauge", "0 cleared, 1 critical, 2 warning, 3 information.",
         [](TFamily& f, const TLinkSample& l) {
             // One series per alarm, with the alarm name as an extra label; a link with no alarms
             // adds none.
             for (const auto& [alarm, level] : l.alarms)
                 f.Add({{"link", l.link}, {"alarm", alarm}}, QByteArray::number(level));
         });
    each("zentrel_link_events_total", "counter", "Heads found and lost, lines closed.",
         [](TFamily& f, const TLinkSample& l) {
             // Each link always gets all three event series, even when a count is zero.
             f.Add({{"link", l.link}, {"event", QStringLiteral("found")}}, QByteArray::number(l.found));
             f.Add({{"link", l.link}, {"event", QStringLiteral("lost")}}, QByteArray::number(l.lost));
             f.Add({{"link", l.link}, {"event", QStringLiteral("closed")}}, QByteArray::number(l.closed));
         });
    each("zentrel_records_logged_total", "counter", "Data file records written.",
         [](TFamily& f, const TLinkSample& l) { f.Add(l.link, QByteArray::number(l.recordsLogged)); });
    each("zentrel_log_errors_total", "counter", "Failed attempts to write the data file.",
         [](TFamily& f, const TLinkSample& l) { f.Add(l.link, QByteArray::number(l.logErrors)); });
    each("zentrel_last_update_seconds", "gauge", "Unix time of the head's last update.",
         [](TFamily& f, const TLinkSample& l) {
             if (l.lastUpdate)
                 f.Add(l.link, QByteArray::number(*l.lastUpdate));
         });
    return out;
}

} // namespace MetricsExposition
