#pragma once

#include <QSet>
#include <QString>

// A read request from the send queue waits until its fields hold the
// agent's answer: every poll tick that finds them still without one asks
// again, three times at most, and then gives the read up, so that a lost
// answer costs a second and the link goes on.
class TReadRetry {
public:
    static constexpr int Repeats = 3;

    // The settings' known reads, which the answers fill.
    explicit TReadRetry(const QSet<QString>& knownReads) : FKnownReads(knownReads) {}

    // A line taken from the send queue went out; only reads are watched.
    void Sent(const QString& line);
    // At a poll tick: the read to ask again, or empty when none waits (a
    // read past its last repeat is given up here).
    QString Repeat();
    // A read still waits for its answer.
    bool Waiting() const { return !FLine.isEmpty() && !FKnownReads.contains(FLine); }
    void Forget() { FLine.clear(); }

private:
    const QSet<QString>& FKnownReads;
    QString FLine;
    int FRepeats = 0;
};
