#pragma once

#include "ConnectTarget.h"

#include <QList>
#include <QSet>
#include <QString>

// The names a monitor's links go by in its metrics, its output and their
// windows, no two alike: a monitoring system tells the links apart by them.
// A link named on the command line keeps its name; the others are called
// "FSO Link n" by the order the links open, passing over the names given.
class TLinkNames {
public:
    // The names the targets give are kept for their links.
    explicit TLinkNames(const QList<TConnectTarget>& targets = {});

    // The first name given to more than one target; empty when none is.
    static QString Repeated(const QList<TConnectTarget>& targets);

    // The name of the next link to open; given is the name it was given,
    // empty for none.
    QString Next(const QString& given);

private:
    QSet<QString> FTaken;
    int FOpened = 0;
};
