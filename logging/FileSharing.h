#pragma once

#include <QtGlobal>

// What other programs may do with a file while we hold it open, as the
// sharing modes of the data files describe it: 0 nothing, 1 write, 2 read,
// 3 read and write; any other value imposes nothing.
//
// Linux has no mandatory sharing modes, so cooperating programs announce
// their access with open-file-description locks on two bytes far past any
// real file end: a read lock on the "read" byte for reading, on the "write"
// byte for writing; denying others an access means a write lock on its byte
// instead. Conflicts then fail just as the sharing rules demand, in either
// order of opening, and the locks go with the descriptor. Where the file
// system offers no locks, nothing is refused.
namespace FileSharing {

// For a descriptor opened for reading and writing. False when another
// program's access or sharing mode conflicts (errno tells why).
bool LockForWriting(int fd, quint8 shareMode);
// For a descriptor opened for reading, allowing others everything.
bool LockForReading(int fd);

} // namespace FileSharing
