#pragma once

#include "PasswordCheck.h"

#include <QByteArray>
#include <QList>

#include <map>

class QHostAddress;

// Who may read the metrics: a request with the bearer token or with the
// password of a user of the web configuration; either opens the door. When
// neither is asked, anyone may read.
class TMetricsAccess {
public:
    void SetToken(QByteArray token) { FToken = std::move(token); }
    void SetUsers(std::map<QByteArray, QByteArray> users) { FPasswords.SetUsers(std::move(users)); }
    bool AsksCredentials() const { return !FToken.isEmpty() || FPasswords.HasUsers(); }

    // Calls done once with what the Authorization header value earns: at
    // once, or later from the event loop when a password must be hashed.
    void Decide(QByteArrayView authorization, const QHostAddress& peer, TPasswordCheck::TDone done);
    // The WWW-Authenticate values of a refusal, one per scheme asked.
    QList<QByteArray> Challenges() const;

private:
    QByteArray FToken;
    TPasswordCheck FPasswords;
};
