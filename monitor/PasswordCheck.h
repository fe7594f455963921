#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <map>

// As long whatever the bytes, so a guess learns nothing from the time taken.
bool ConstantTimeEquals(QByteArrayView given, QByteArrayView expected);

// What a request's credentials earn it.
enum class TVerdict { Allowed, Denied, Throttled, Busy };

// Counts the password attempts of each address that did not succeed: after
// a few in a row the address waits before its next one is even hashed.
class TAttemptThrottle {
public:
    static constexpr int Attempts = 5;
    static constexpr qint64 WindowMs = 60'000;
    static constexpr qsizetype MaxAddresses = 4096;

    // Whether the address may try now; counts the try.
    bool MayTry(const QHostAddress& address, qint64 nowMs);
    void Succeeded(const QHostAddress& address) { FAddresses.remove(address); }

private:
    struct TCount {
        qint64 since;
        int attempts;
    };
    void Forget(qint64 nowMs);

    QHash<QHostAddress, TCount> FAddresses;
};

// Checks user names and passwords against bcrypt hashes with the system's
// crypt library. A check at cost 10 takes about 50 ms, so it runs on a
// worker thread of its own and reports back on this object's thread; what
// was verified a moment ago is taken from a short-lived cache, an unknown
// user costs as much as a known one, and the work waiting is bounded.
class TPasswordCheck : public QObject {
    Q_OBJECT
public:
    using TDone = std::function<void(TVerdict)>;
    static constexpr qint64 CacheMs = 120'000;
    static constexpr int MaxWaiting = 16;

    explicit TPasswordCheck(QObject* parent = nullptr);
    ~TPasswordCheck() override;

    // User name to bcrypt hash; forgets what was verified before.
    void SetUsers(std::map<QByteArray, QByteArray> users);
    bool HasUsers() const { return !FUsers.empty(); }
    // Calls done once with the verdict: at once, or from the event loop when
    // the hash is computed. done is dropped unanswered if this object goes first.
    void Check(const QByteArray& user, const QByteArray& password, const QHostAddress& peer, TDone done);

private:
    struct TWaiting {
        QByteArray user;
        QByteArray hash;
        QByteArray digest;
        QHostAddress peer;
        bool known;
        TDone done;
    };
    struct TVerified {
        QByteArray hash;
        QByteArray digest;
        qint64 until;
    };
    QByteArray Digest(const QByteArray& password) const;
    void Finish(quint64 id, bool matches);

    std::map<QByteArray, QByteArray> FUsers;
    std::map<QByteArray, TVerified> FVerified;
    std::map<quint64, TWaiting> FWaiting;
    TAttemptThrottle FThrottle;
    const QByteArray FSalt;
    quint64 FNextId = 1;
    QThreadPool FWorker;
};
