#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// The configurator's pages, in the order of its page control.
enum TAgentPage { apPort, apDevice, apIp, apSnmp, apCommunities, apTraps, apClock, apZiz };

// One row of the ZIZ interface list.
struct TZizRow {
    QString Caption; // "#" and the row number
    QString Slot;
    QString Port;
    QString ConnectionState;
    QString Description;

    bool operator==(const TZizRow&) const = default;
};

// The rows of the ZIZ list for an agent's device type code ("00 02").
QList<TZizRow> ZizRowsFor(const QString& deviceType);

// The agent's settings as the configurator window shows them: one field per
// control, named after it, with the control's initial value. Agent answers
// are written here and store commands are built from here; the window shows
// the fields and writes the operator's edits back.
class TAgentSettings {
public:
    TAgentSettings();

    // Port page and status bar.
    int CBPort = 0; // index of the port choice: 0 none, 1..20 COM n, 21 IP Net
    QString EdIpAddress = QStringLiteral("127.0.0.0");
    QString StatusPanel0; // the link
    QString StatusPanel1; // messages, otherwise the configurator's name
    bool FirmwareUpgradeEnabled = false;
    // The five "Read from config file" buttons, enabled once a configuration was read.
    bool ReadFromCfgEnabled = false;

    // Device page; LinkEntry is the third entry of the software link pop-up.
    QString LbDvClassName;
    QString LBDvType = QStringLiteral("[00 00]");
    QString LBDvHardware;
    QString LBDvSwVersion;
    QString LBDvVersDate;
    QString LBDvSerialCode;
    QString LinkEntryCaption = QStringLiteral("Link: ");
    bool LinkEntryChecked = false;

    // IP page.
    QString EdMyIpAddress = QStringLiteral("0.0.0.0");
    QString EdMySubnetMask = QStringLiteral("255.255.255.0");
    QString EdMyDefaultGateway = QStringLiteral("0.0.0.0");
    QString EdTos = QStringLiteral("0");
    QString EdTtl = QStringLiteral("255");

    // SNMP page.
    QString EdSysContact = QStringLiteral("Contact");
    QString EdSysName = QStringLiteral("Name");
    QString EdSysLocation = QStringLiteral("Location");

    // Communities page.
    QString EdReadCommunity = QStringLiteral("public");
    QString EdWriteCommunity = QStringLiteral("public");
    QString EdTrapCommunity = QStringLiteral("alarm");
    bool CBAllowWrite = true;

    // Traps page.
    QStringList LBTrapAddresses;
    QString EdTrapAddress = QStringLiteral("0.0.0.0");
    bool CBSendTraps = false;
    bool CBAuthSendTraps = false;
    QString EdAuthIpAddress = QStringLiteral("0.0.0.0");

    // Clock page.
    QString EdDate = QStringLiteral("2000-00-00");
    QString EdTime = QStringLiteral("00:00:00");

    // EdDate as "yyyy-mm-dd" and EdTime as "hh:mm:ss".
    void ShowDate(int year, int month, int day);
    void ShowTime(int hour, int minute, int second);

    // ZIZ page.
    QList<TZizRow> LVZiz;

    // The read requests ("D7 05") whose fields hold what the agent answered
    // or a configuration file gave. The others hold an initial value or were
    // emptied by a page refresh whose answer never came.
    QSet<QString> KnownReads;

    // Called after the fields were changed by the link.
    std::function<void()> OnChange;
    void Changed() const
    {
        if (OnChange)
            OnChange();
    }
};
