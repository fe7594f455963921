#pragma once

#include "Exception.h"

#include <QStringList>

class EVerInfoError : public Exception {
public:
    using Exception::Exception;
};

class ENoVerInfoError : public Exception {
public:
    using Exception::Exception;
};

class eNoFixeVerInfo : public Exception {
public:
    using Exception::Exception;
};

// The version information built into a program (":/version/<program>.ver").
// The file holds "name=value" lines; "\" is the fixed information block as
// hex text, 13 little-endian 32-bit words.
class TVerInfoRes {
public:
    // Throws when the information is missing, unreadable or short.
    explicit TVerInfoRes(const QString& fileName);

    QString FileVersion() const { return VersionText(FFileVersionMS, FFileVersionLS); }
    QString ProductVersion() const { return VersionText(FProductVersionMS, FProductVersionLS); }
    // "Pre-release", "Private build", "Special build", "Debug": those set.
    const QStringList& Flags() const { return FFlags; }

private:
    static QString VersionText(quint32 ms, quint32 ls);

    QString FFileName;
    quint32 FFileVersionMS = 0;
    quint32 FFileVersionLS = 0;
    quint32 FProductVersionMS = 0;
    quint32 FProductVersionLS = 0;
    QStringList FFlags;
};
