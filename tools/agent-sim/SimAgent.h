#pragma once

#include "SimDownload.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>

#include <array>

// Everything the agent protocol reads and writes, as the simulated agent
// holds it. Addresses are four bytes, texts raw bytes.
struct TSimAgentState {
    quint16 DeviceType = 0x0002;
    QByteArray SoftwareVersion = "3.12";
    QByteArray SoftwareDate = "2025-11-04";
    QByteArray SoftwareLink = "ZIZ link 2.0";
    QByteArray Hardware = "Proxy agent board C";
    QByteArray SerialCode = "A1B2-0042";
    QByteArray IpAddress = QByteArray::fromHex("c0a80114");
    QByteArray SubnetMask = QByteArray::fromHex("ffffff00");
    QByteArray Gateway = QByteArray::fromHex("c0a80101");
    quint8 Tos = 0;
    quint8 Ttl = 64;
    QByteArray SysContact = "Network operations";
    QByteArray SysName = "agent-sim";
    QByteArray SysLocation = "Rack 1";
    QByteArray ReadCommunity = "public";
    QByteArray WriteCommunity = "private";
    QByteArray TrapCommunity = "alarm";
    bool AllowWrite = true;
    std::array<QByteArray, 10> TrapAddresses; // 0.0.0.0 for an unused place
    bool SendTraps = true;
    bool AuthTraps = false;
    QByteArray AuthAddress = QByteArray::fromHex("c0a80102");
    QList<QByteArray> ZizDescriptions;
    QList<QByteArray> ZizStates; // a device type code (two bytes) per row

    // Fills the ZIZ rows for DeviceType: 2 rows for 00 01 and 00 04, 28 for
    // 00 02, 30 otherwise.
    void PrepareZiz();
};

// A proxy agent: answers every agent message of the configurator, enciphered
// and with its device type in the header, keeps a running clock, reboots on
// FD and takes software downloads.
class TSimAgent {
public:
    TSimAgent();

    TSimAgentState State;
    TSimDownload Download;
    int RebootMs = 3000; // silence after FD or a download's restart
    // Requests (a whole message, such as D7 05) whose answers are lost on the
    // way, with how many more to lose; -1 loses every one.
    QMap<QByteArray, int> LostAnswers;

    // The enciphered answer to one received message (enciphered or plain);
    // empty when the agent stays silent.
    QByteArray Answer(const QByteArray& received);
    // Enciphered answers decided earlier whose time has come, in order.
    QList<QByteArray> TakeDueAnswers();
    bool LateAnswersWait() const { return !FLate.isEmpty(); }
    // The plain answer to one agent message.
    QByteArray AnswerMessage(const QByteArray& message);

    QDateTime Clock() const;
    int Requests() const { return FRequests; }
    int Reboots() const { return FReboots; }
    bool Rebooting() const;

private:
    // "Cannot interpret message."
    static QByteArray Refuse();
    QByteArray DeviceAnswer(const QByteArray& message) const;
    QByteArray ClockAnswer(const QByteArray& message);
    QByteArray SettingAnswer(const QByteArray& message);
    QByteArray ConnectionStates() const;
    void Reboot();

    QByteArray Encipher(const QByteArray& answer) const;
    // The answer to this request is lost (LostAnswers).
    bool AnswerLost(const QByteArray& message);

    QList<std::pair<QDateTime, QByteArray>> FLate; // due time, enciphered answer
    qint64 FClockOffsetMs = 0;
    QDateTime FRebootEnd;
    int FRequests = 0;
    int FReboots = 0;
};
