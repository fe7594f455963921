#pragma once

#include "AgentUdp.h"
#include "DModule.h"
#include "DownloadFileWriter.h"

#include <QUdpSocket>

// Small fixtures the agent tests share.

// A UDP port nobody uses right now, for a link and its simulated agent.
inline quint16 FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

// Points the link's UDP side at the port on 127.0.0.2, where the simulated
// agent listens, and chooses "IP Net".
inline void UseUdpPort(TDModule& link, quint16 port)
{
    link.IpNet().LocalPort = port;
    link.IpNet().RemotePort = port;
    link.Settings().CBPort = TDModule::IpNetPort;
    link.Settings().EdIpAddress = QStringLiteral("127.0.0.2");
}

// Sets the fields of the pages IP, SNMP, Communities and Traps away from
// their initial values.
inline void SetStoredFields(TAgentSettings& s)
{
    s.EdMyIpAddress = QStringLiteral("10.1.1.5");
    s.EdMySubnetMask = QStringLiteral("255.255.0.0");
    s.EdMyDefaultGateway = QStringLiteral("10.1.0.1");
    s.EdTos = QStringLiteral("16");
    s.EdTtl = QStringLiteral("32");
    s.EdSysContact = QStringLiteral("Night shift");
    s.EdSysName = QStringLiteral("agent 7");
    s.EdSysLocation = QStringLiteral("Hall 2");
    s.EdReadCommunity = QStringLiteral("ro");
    s.EdWriteCommunity = QStringLiteral("rw");
    s.EdTrapCommunity = QStringLiteral("traps");
    s.CBAllowWrite = false;
    s.LBTrapAddresses = {QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.8"), QStringLiteral("10.0.0.9")};
    s.CBSendTraps = false;
    s.CBAuthSendTraps = true;
    s.EdAuthIpAddress = QStringLiteral("10.0.0.99");
}

// A download image of `size` bytes at 0x00400000 with identifier 01 02 03
// and the version texts "Agent 3.14" and "Board C".
inline TDownloadImage TestImage(int size, int kind = 1, bool scrambled = false,
                                const QByteArray& key = QByteArray(37, 'K'))
{
    TDownloadImage image;
    for (int i = 0; i < size; ++i)
        image.Image.append(static_cast<char>(i * 13 + 1));
    image.Address = 0x00400000;
    image.Kind = kind;
    image.Scrambled = scrambled;
    image.Key = key;
    image.Id = QByteArray("\x01\x02\x03", 3);
    image.SoftwareVersion = "Agent 3.14";
    image.HardwareVersion = "Board C";
    return image;
}
