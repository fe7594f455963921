#pragma once

#include "Exception.h"

#include <QByteArray>
#include <QString>

#include <array>

// A broken cipher table file: the message names the file and the fault.
class ECipherTable : public Exception {
public:
    using Exception::Exception;
};

// The frame cipher's permutation of 0..255. Link heads and agents must share
// it, so it is data: a text file of 256 numbers (decimal or 0x hex, separated
// by white space, lines starting with # are comments).
class TCipherTable {
public:
    using Entries = std::array<quint8, 256>;

    explicit TCipherTable(const Entries& entries) : FEntries(entries) {}

    // Throws ECipherTable unless the text is a permutation of 0..255.
    static TCipherTable Parse(const QByteArray& text, const QString& fileName);
    static TCipherTable Load(const QString& fileName);
    // The table compiled into the programs.
    static const TCipherTable& Default();

    // The table in force for the whole program.
    static const TCipherTable& Current();
    // Installs the file named by ZENTREL_CIPHER_TABLE, else the given setting
    // (empty: none). Returns the reason when that file was refused; the
    // default then stays in force.
    static QString InstallConfigured(const QString& settingFileName);

    quint8 operator[](int index) const { return FEntries[static_cast<size_t>(index)]; }

private:
    Entries FEntries;
};
