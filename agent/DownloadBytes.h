#pragma once

#include <QtGlobal>

// The first bytes of the download protocol's messages: the commands that
// carry a file to the agent and the codes of its answers.
namespace DownloadBytes {

// Mode A and mode B files use their own start, block and finish commands.
constexpr quint8 Announce = 0xFC;
constexpr quint8 StartA = 0xD0;
constexpr quint8 StartB = 0xDB;
constexpr quint8 BlockA = 0xDD;
constexpr quint8 BlockB = 0xDC;
constexpr quint8 FinishA = 0xDF;
constexpr quint8 FinishB = 0xD1;
constexpr quint8 Restart = 0xDE;
constexpr quint8 Abort = 0xDA;

// Every answer starts with this byte; the code follows it.
constexpr quint8 Answer = 0x7E;
constexpr quint8 Received = 0x00; // a serial agent's acknowledgement
constexpr quint8 Acknowledged = 0x01;
constexpr quint8 Busy = 0x02;
constexpr quint8 MemoryExceeded = 0x10;
constexpr quint8 NoValidSoftware = 0x11;
constexpr quint8 NotUnderstood = 0x84;
constexpr quint8 AlreadyRunning = 0x96;
constexpr quint8 NoStart = 0x98;

} // namespace DownloadBytes
