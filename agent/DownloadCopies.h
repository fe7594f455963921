#pragma once

#include <QDateTime>
#include <QList>

#include <algorithm>

// The copies of one download message handed to the link (every repeat adds
// one) and the answers counted for them. The agent's acknowledgements name
// no message, so the download goes on to the next message only when these
// counts say no copy of this one can still be answered.
class TDownloadCopies {
public:
    // A new message: nothing sent, nothing answered.
    void Begin() { *this = {}; }
    void Sent(const QDateTime& at)
    {
        ++FCopies;
        FNewestSent = at;
    }
    // Counts an answer. False, and nothing counted, when each copy already on
    // the line has its answer: a newest copy still waiting for the line
    // cannot have been answered.
    bool Count(bool newestWaiting)
    {
        if (FAnswers >= FCopies - (newestWaiting ? 1 : 0))
            return false;
        ++FAnswers;
        return true;
    }
    // An answer showed that the agent took the message.
    void Confirm() { FConfirmed = true; }

    bool Confirmed() const { return FConfirmed; }
    int Copies() const { return FCopies; }
    int Unanswered() const { return FCopies - FAnswers; }
    const QDateTime& NewestSent() const { return FNewestSent; }

private:
    int FCopies = 0;
    int FAnswers = 0;
    bool FConfirmed = false;
    QDateTime FNewestSent;
};

// The longest of the recent round trips, each from the newest copy handed to
// the link to an answer. A slow moment ages out after Kept answers instead of
// slowing the rest of the download.
class TRecentRoundTrips {
public:
    static constexpr int Kept = 64;

    void Clear() { FRoundTrips.clear(); }
    void Add(qint64 ms)
    {
        if (FRoundTrips.size() == Kept)
            FRoundTrips.removeFirst();
        FRoundTrips << ms;
    }
    qint64 Longest() const { return FRoundTrips.isEmpty() ? 0 : *std::max_element(FRoundTrips.begin(), FRoundTrips.end()); }

private:
    QList<qint64> FRoundTrips;
};
