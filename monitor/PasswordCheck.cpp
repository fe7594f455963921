#include "PasswordCheck.h"

#include "TimeSource.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <crypt.h>

#include <memory>

namespace {

qint64 NowMs()
{
    return TTimeSource::Current().Now().toMSecsSinceEpoch();
}

QByteArray RandomSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    return salt;
}

// Whether the password hashes to hash; runs on the worker thread.
bool Matches(const QByteArray& password, const QByteArray& hash)
{
    // crypt_rn keeps no state between calls, but its scratch area is large.
    const auto scratch = std::make_unique<crypt_data>();
    const char* result = crypt_rn(password.constData(), hash.constData(), scratch.get(), sizeof(crypt_data));
    return result != nullptr && ConstantTimeEquals(QByteArrayView(result), hash);
}

} // namespace

bool ConstantTimeEquals(QByteArrayView given, QByteArrayView expected)
{
    unsigned difference = given.size() == expected.size() ? 0 : 1;
    for (qsizetype i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i]) ^
                      static_cast<unsigned char>(i < given.size() ? given[i] : 0);
    return difference == 0;
}

bool TAttemptThrottle::MayTry(const QHostAddress& address, qint64 nowMs)
{
    auto found = FAddresses.find(address);
    if (found != FAddresses.end() && nowMs - found->since >= WindowMs) {
        FAddresses.erase(found);
        found = FAddresses.end();
    }
    if (found == FAddresses.end()) {
        if (FAddresses.size() >= MaxAddresses)
            Forget(nowMs);
        FAddresses.insert(address, {nowMs, 1});
        return true;
    }
    if (found->attempts >= Attempts)
        return false;
    ++found->attempts;
    return true;
}

// Makes room: the expired counts go, and if that is not enough, the oldest.
void TAttemptThrottle::Forget(qint64 nowMs)
{
    FAddresses.removeIf([nowMs](const auto& entry) { return nowMs - entry.value().since >= WindowMs; });
    while (FAddresses.size() >= MaxAddresses) {
        auto oldest = FAddresses.begin();
        for (auto it = FAddresses.begin(); it != FAddresses.end(); ++it)
            if (it->since < oldest->since)
                oldest = it;
        FAddresses.erase(oldest);
    }
}

TPasswordCheck::TPasswordCheck(QObject* parent) : QObject(parent), FSalt(RandomSalt())
{
    // One hash at a time: the other core stays with the event loop.
    FWorker.setMaxThreadCount(1);
}

TPasswordCheck::~TPasswordCheck()
{
    FWorker.clear();
    FWorker.waitForDone();
}

void TPasswordCheck::SetUsers(std::map<QByteArray, QByteArray> users)
{
    FUsers = std::move(users);
    FVerified.clear();
}

QByteArray TPasswordCheck::Digest(const QByteArray& password) const
{
    return QCryptographicHash::hash(FSalt + password, QCryptographicHash::Sha256);
}

void TPasswordCheck::Check(const QByteArray& user, const QByteArray& password, const QHostAddress& peer, TDone done)
{
    // The crypt library ends a password at a zero byte; such a password
    // would match one that is only its beginning.
    if (FUsers.empty() || password.contains('\0')) {
        done(TVerdict::Denied);
        return;
    }
    const auto known = FUsers.find(user);
    const QByteArray digest = Digest(password);
    // A password verified before is hashed again once its time in the
    // cache is over, even from an address that guessed wrong since: the
    // scraper is not locked out by a stranger beside it.
    bool verifiedBefore = false;
    if (known != FUsers.end()) {
        const auto verified = FVerified.find(user);
        verifiedBefore = verified != FVerified.end() && verified->second.hash == known->second &&
                         ConstantTimeEquals(digest, verified->second.digest);
        if (verifiedBefore && verified->second.until > NowMs()) {
            FThrottle.Succeeded(peer);
            done(TVerdict::Allowed);
            return;
        }
    }
    if (FWaiting.size() >= MaxWaiting) {
        done(TVerdict::Busy);
        return;
    }
    if (!verifiedBefore && !FThrottle.MayTry(peer, NowMs())) {
        done(TVerdict::Throttled);
        return;
    }
    // An unknown user is hashed against a known user's hash, so the answer
    // takes as long as for a known one.
    const QByteArray hash = known != FUsers.end() ? known->second : FUsers.begin()->second;
    const quint64 id = FNextId++;
    FWaiting[id] = {user, hash, digest, peer, known != FUsers.end(), std::move(done)};
    FWorker.start([this, id, password, hash] {
        const bool matches = Matches(password, hash);
        QMetaObject::invokeMethod(this, [this, id, matches] { Finish(id, matches); }, Qt::QueuedConnection);
    });
}

void TPasswordCheck::Finish(quint64 id, bool matches)
{
    const auto found = FWaiting.find(id);
    if (found == FWaiting.end())
        return;
    TWaiting waiting = std::move(found->second);
    FWaiting.erase(found);
    // The users may have been read again meanwhile.
    const auto user = FUsers.find(waiting.user);
    const bool allowed = matches && waiting.known && user != FUsers.end() && user->second == waiting.hash;
    if (allowed) {
        FThrottle.Succeeded(waiting.peer);
        FVerified[waiting.user] = {waiting.hash, waiting.digest, NowMs() + CacheMs};
    }
    waiting.done(allowed ? TVerdict::Allowed : TVerdict::Denied);
}
