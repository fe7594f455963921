#include "HttpRequestHead.h"

#include <QList>

#include <algorithm>

namespace {

// The characters of a method or field name (RFC 9110 "token").
bool IsToken(QByteArrayView text)
{
    constexpr QByteArrayView Specials = "!#$%&'*+-.^_`|~";
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || Specials.contains(c);
    });
}

// Visible characters, blanks and tabs, and bytes of UTF-8 texts.
bool IsFieldValue(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 ? byte != 0x7F : c == '\t';
    });
}

// Fields that mean something to the server: two of them leave the reader
// guessing which one counts, so a head with two is refused.
bool IsSingleField(QByteArrayView name)
{
    return name == "authorization" || name == "content-length" || name == "transfer-encoding" || name == "host";
}

bool HasToken(QByteArrayView list, QByteArrayView token)
{
    for (const QByteArray& item : list.toByteArray().split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QByteArray THttpRequestHead::Field(QByteArrayView name) const
{
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const auto& field) { return field.first == name; });
    return found == fields.end() ? QByteArray() : found->second;
}

bool THttpRequestHead::Has(QByteArrayView name) const
{
    return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return field.first == name; });
}

QByteArrayView THttpRequestHead::Path() const
{
    const qsizetype query = target.indexOf('?');
    return QByteArrayView(target).first(query < 0 ? target.size() : query);
}

bool THttpRequestHead::AnnouncesBody() const
{
    if (Has("transfer-encoding"))
        return true;
    if (!Has("content-length"))
        return false;
    bool ok = false;
    return Field("content-length").toULongLong(&ok) != 0 || !ok;
}

bool THttpRequestHead::KeepsAlive() const
{
    const QByteArray connection = Field("connection");
    return version == "HTTP/1.1" ? !HasToken(connection, "close") : HasToken(connection, "keep-alive");
}

THttpHeadReader::TState THttpHeadReader::Feed(QByteArrayView bytes)
{
    if (FState != TState::Incomplete)
        return FState;
    FBytes += bytes.first(std::min(bytes.size(), Room()));
    // Empty lines before a request are allowed (a client may end its last
    // body with an extra line end).
    qsizetype blank = 0;
    while (blank < FBytes.size() && (FBytes[blank] == '\r' || FBytes[blank] == '\n'))
        ++blank;
    if (blank > 0) {
        FBytes.remove(0, blank);
        FSearchedTo = 0;
    }
    // Searched from a little before the new bytes, so a head dripped byte by
    // byte costs no more than one sent at once.
    const qsizetype from = std::max<qsizetype>(0, FSearchedTo - 3);
    const qsizetype crlf = FBytes.indexOf("\n\r\n", from);
    const qsizetype lf = FBytes.indexOf("\n\n", from);
    FSearchedTo = FBytes.size();
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return FState = Parse(crlf, 3);
    if (lf >= 0)
        return FState = Parse(lf, 2);
    if (Room() == 0)
        FState = TState::TooLarge;
    return FState;
}

THttpHeadReader::TState THttpHeadReader::Parse(qsizetype end, qsizetype endLength)
{
    FHeadLength = end + endLength;
    FHead = {};
    QList<QByteArray> lines = FBytes.first(end).split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const QList<QByteArray> request = lines.takeFirst().split(' ');
    if (request.size() != 3 || !IsToken(request[0]) || request[1].isEmpty() || !IsFieldValue(request[1]))
        return TState::Malformed;
    FHead.method = request[0];
    FHead.target = request[1];
    FHead.version = request[2];
    if (FHead.version != "HTTP/1.1" && FHead.version != "HTTP/1.0")
        return TState::Malformed;
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        // A name must touch its colon, and folded lines are obsolete.
        if (colon < 0 || !IsToken(QByteArrayView(line).first(colon)))
            return TState::Malformed;
        const QByteArray name = line.first(colon).toLower();
        const QByteArray value = line.sliced(colon + 1).trimmed();
        if (!IsFieldValue(value) || (IsSingleField(name) && FHead.Has(name)))
            return TState::Malformed;
        FHead.fields.emplace_back(name, value);
    }
    return TState::Complete;
}

void THttpHeadReader::Next()
{
    if (FState != TState::Complete)
        return;
    FBytes.remove(0, FHeadLength);
    FSearchedTo = 0;
    FHeadLength = 0;
    FState = TState::Incomplete;
    FHead = {};
    Feed({});
}
