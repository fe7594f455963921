/*
 * Reads a Prometheus-style web configuration file and turns it into a TWebConfig or a reason for
 * refusal. Load reads the file through ReadSmallFile and parses it with yaml-cpp, then checks the
 * top-level keys. It hands tls_server_config to ReadTls and basic_auth_users to ReadUsers. Each
 * helper reports a problem by throwing TRefused. Load catches that, and yaml-cpp's own exceptions,
 * in one place and writes the message to error, so a partly filled configuration is never
 * returned.
 */
#include "WebConfig.h"

#include "Translation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

#include <yaml-cpp/yaml.h>

#include <set>

namespace {

// Certificates, keys and the configuration itself are small; a larger file
// is a mistake, not something to read into memory.
constexpr qint64 MaxFileSize = 1 << 20;

// Thrown inside Load with the reason the file is refused.
struct TRefused {
    QString reason;
};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QByteArray ReadSmallFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TRefused{Tr("cannot read %1: %2").arg(fileName, file.errorString())};
    // Reading one byte more than the limit tells a file of exactly 1048576 bytes, which is
    // accepted, from a larger one, which yields 1048577 bytes and is refused. The rest of a big
    // file is never loaded.
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        throw TRefused{Tr("%1 is larger than 1 MiB").arg(fileName)};
    return bytes;
}

// The keys of a mapping, each of which must be one of known.
void CheckKeys(const YAML::Node& mapping, const QString& where, const std::set<std::string>& known)
{
    if (!mapping.IsMap())
        throw TRefused{Tr("\"%1\" must be a mapping").arg(where)};
    for (const auto& entry : mapping) {
        const std::string key = entry.first.as<std::string>();
        // An empty where marks the top level, so a stray key there is reported bare. One under
        // tls_server_config is reported as tls_server_config.<key>.
        if (!known.contains(key))
            throw TRefused{Tr("unknown setting \"%1\"").arg(where.isEmpty() ? Text(key) : where + QLatin1Char('.') + Text(key))};
    }
}

// The text of a key, empty when it is absent.
QString Value(const YAML::Node& mapping, const char* key)
{
    const YAML::Node value = mapping[key];
    // A key that is missing, or written with no value, reads as empty, and every caller treats
    // empty as not set. A sequence or mapping in its place is refused rather than ignored.
    if (!value || value.IsNull())
        return {};
    if (!value.IsScalar())
        throw TRefused{Tr("\"%1\" must be a single value").arg(QString::fromLatin1(key))};
    return Text(value.as<std::string>());
}

QList<QSslCertificate> ReadCertificates(const QString& fileName)
{
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(ReadSmallFile(fileName), QSsl::Pem);
    if (certificates.isEmpty())
        throw TRefused{Tr("%1 holds no PEM certificate").arg(fileName)};
    return certificates;
}

QSslKey ReadKey(const QString& fileName)
{
    const QByteArray pem = ReadSmallFile(fileName);
    // Qt needs the algorithm up front, so the PEM is tried as RSA first and then as EC. No
    // passphrase is given, so an encrypted key stays null both times and falls through to the
    // refusal.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec}) {
        QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            return key;
    }
    throw TRefused{Tr("%1 holds no unencrypted RSA or EC private key in PEM").arg(fileName)};
}

QSsl::SslProtocol Protocol(const QString& minVersion)
{
    // An absent min_version means TLS 1.2 or later. Only the two exact spellings are accepted, so
    // lower-case "tls13" is refused.
    if (minVersion.isEmpty() || minVersion == QLatin1String("TLS12"))
        return QSsl::TlsV1_2OrLater;
    if (minVersion == QLatin1String("TLS13"))
        return QSsl::TlsV1_3OrLater;
    throw TRefused{Tr("min_version \"%1\" is not supported; use TLS12 or TLS13").arg(minVersion)};
}

QSslConfiguration ReadTls(const YAML::Node& settings, const QDir& folder, bool& clientCertificates)
{
    CheckKeys(settings, QStringLiteral("tls_server_config"),
              {"cert_file", "key_file", "client_auth_type", "client_ca_file", "min_version"});
    // Unknown keys are reported before a missing TLS library, and both are reported before any
    // file is read.
    if (!QSslSocket::supportsSsl())
        throw TRefused{Tr("TLS is not available: %1").arg(QSslSocket::sslLibraryVersionString())};
    const QString certFile = Value(settings, "cert_file");
    const QString keyFile = Value(settings, "key_file");
    if (certFile.isEmpty() || keyFile.isEmpty())
        throw TRefused{Tr("tls_server_config needs cert_file and key_file")};
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(ReadCertificates(folder.absoluteFilePath(certFile)));
    tls.setPrivateKey(ReadKey(folder.absoluteFilePath(keyFile)));
    tls.setProtocol(Protocol(Value(settings, "min_version")));

    const QString clientAuth = Value(settings, "client_auth_type");
    const QString caFile = Value(settings, "client_ca_file");
    // The flag is set before the checks below. If one of them throws, Load drops the whole
    // configuration, so the value never escapes.
    clientCertificates = clientAuth == QLatin1String("RequireAndVerifyClientCert");
    // Empty and NoClientCert both mean no client certificate. A CA file must be given exactly when
    // a certificate is demanded, so a CA file that would go unused is refused too.
    if (!clientCertificates && !clientAuth.isEmpty() && clientAuth != QLatin1String("NoClientCert"))
        throw TRefused{Tr("client_auth_type \"%1\" is not supported; use NoClientCert or RequireAndVerifyClientCert")
                           .arg(clientAuth)};
    if (clientCertificates && caFile.isEmpty())
        throw TRefused{Tr("RequireAndVerifyClientCert needs client_ca_file")};
    if (!clientCertificates && !caFile.isEmpty())
        throw TRefused{Tr("client_ca_file is only used with client_auth_type RequireAndVerifyClientCert")};
    if (clientCertificates) {
        // Only these authorities: the system's would let any of their clients in.
        tls.setCaCertificates(ReadCertificates(folder.absoluteFilePath(caFile)));
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    } else {
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    }
    return tls;
}

std::map<QByteArray, QByteArray> ReadUsers(const YAML::Node& users)
{
    if (!users.IsMap())
        throw TRefused{Tr("\"%1\" must be a mapping").arg(QStringLiteral("basic_auth_users"))};
    // Matches the bcrypt form: $2a$, $2b$ or $2y$, then a two-digit cost from 00 to 39, then 53
    // characters of salt and hash in bcrypt's alphabet.
    static const QRegularExpression bcrypt(QStringLiteral("^\\$2[aby]\\$[0-3][0-9]\\$[./A-Za-z0-9]{53}$"));
    std::map<QByteArray, QByteArray> hashes;
    for (const auto& entry : users) {
        const QString name = Text(entry.first.as<std::string>());
        // Basic authentication ends the user name at the first colon.
        if (name.isEmpty() || name.contains(QLatin1Char(':')))
            throw TRefused{Tr("the user name \"%1\" must not be empty or hold a colon").arg(name)};
        // A list or mapping given as the password becomes empty text, which fails the pattern
        // below and is refused with the same message.
        const QString hash = entry.second.IsScalar() ? Text(entry.second.as<std::string>()) : QString();
        if (!bcrypt.match(hash).hasMatch())
            throw TRefused{Tr("the password of user \"%1\" is not a bcrypt hash ($2y$, $2b$ or $2a$)").arg(name)};
        hashes[name.toUtf8()] = hash.toLatin1();
    }
    return hashes;
}

} // namespace

std::optional<TWebConfig> TWebConfig::Load(const QString& fileName, QString& error)
{
    try {
        const QByteArray text = ReadSmallFile(fileName);
        const YAML::Node root = YAML::Load(text.toStdString());
        TWebConfig config;
        // An empty file, or one holding only comments, parses to a null node and gives the
        // default: plain HTTP and no users.
        if (root.IsNull())
            return config;
        CheckKeys(root, {}, {"tls_server_config", "basic_auth_users"});
        const QDir folder = QFileInfo(fileName).absoluteDir();
        if (const YAML::Node tls = root["tls_server_config"]; tls && !tls.IsNull())
            config.tls = ReadTls(tls, folder, config.clientCertificates);
        if (const YAML::Node users = root["basic_auth_users"]; users && !users.IsNull())
            config.users = ReadUsers(users);
        return config;
    } catch (const TRefused& refused) {
        error = Tr("the web configuration %1 cannot be used: %2").arg(fileName, refused.reason);
    } catch (const YAML::Exception& e) {
        error = Tr("the web configuration %1 is not valid YAML: %2").arg(fileName, Text(e.what()));
    }
    return std::nullopt;
}
