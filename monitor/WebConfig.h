#pragma once

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>

#include <map>
#include <optional>

// The web configuration file that Prometheus exporters share: TLS for the
// metrics server, whether a client certificate is demanded, and the users
// that may read with their bcrypt hashes. A key it does not know, or a value
// it cannot honour, refuses the whole file: a setting never goes unheeded.
struct TWebConfig {
    // The server's certificate and key, and the client check; none: plain HTTP.
    std::optional<QSslConfiguration> tls;
    bool clientCertificates = false;
    // User name to bcrypt hash ($2y$, $2b$ or $2a$).
    std::map<QByteArray, QByteArray> users;

    // The file with the certificates and keys it names read now; relative
    // names are taken from the file's folder. Nothing, with the reason in
    // error, when it cannot be honoured.
    static std::optional<TWebConfig> Load(const QString& fileName, QString& error);
};
