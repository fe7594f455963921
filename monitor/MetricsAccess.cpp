/*
 * Decides from an Authorization header value whether a request may read the metrics. A bearer
 * token is tried first, then Basic credentials, which go to the password check. Open, token and
 * refused cases call done at once; only the Basic path hands done on. Challenges lists a
 * WWW-Authenticate value for each scheme in force.
 */
#include "MetricsAccess.h"

#include <QHostAddress>

#include <optional>

namespace {

// The credentials after the scheme, or nothing when the scheme differs.
std::optional<QByteArrayView> Credentials(QByteArrayView authorization, QByteArrayView scheme)
{
    // The scheme must be followed by a space and at least one more character, and is compared
    // case-insensitively. For example, "bearer abc" matches "Bearer" and gives "abc", while
    // "Bearerabc" and "Bearer" alone give nothing.
    if (authorization.size() <= scheme.size() || authorization[scheme.size()] != ' ' ||
        authorization.first(scheme.size()).compare(scheme, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return authorization.sliced(scheme.size()).trimmed();
}

} // namespace

void TMetricsAccess::Decide(QByteArrayView authorization, const QHostAddress& peer, TPasswordCheck::TDone done)
{
    if (!AsksCredentials()) {
        done(TVerdict::Allowed);
        return;
    }
    if (const auto token = Credentials(authorization, "Bearer"); token && !FToken.isEmpty()) {
        done(ConstantTimeEquals(*token, FToken) ? TVerdict::Allowed : TVerdict::Denied);
        return;
    }
    if (const auto basic = Credentials(authorization, "Basic"); basic && FPasswords.HasUsers()) {
        const auto decoded = QByteArray::fromBase64Encoding(basic->toByteArray(), QByteArray::AbortOnBase64DecodingErrors);
        // A value that is not valid base64, or whose decoded form lacks a colon, falls through to
        // Denied; the password may itself hold colons, since the split is at the first one.
        const qsizetype colon = decoded ? decoded.decoded.indexOf(':') : -1;
        if (colon >= 0) {
            FPasswords.Check(decoded.decoded.first(colon), decoded.decoded.sliced(colon + 1), peer, std::move(done));
            return;
        }
    }
    done(TVerdict::Denied);
}

QList<QByteArray> TMetricsAccess::Challenges() const
{
    QList<QByteArray> challenges;
    if (FPasswords.HasUsers())
        challenges.append("Basic realm=\"metrics\", charset=\"UTF-8\"");
    if (!FToken.isEmpty())
        challenges.append("Bearer realm=\"metrics\"");
    return challenges;
}
