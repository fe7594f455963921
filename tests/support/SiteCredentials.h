#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

// What a site makes for its metrics, made here with the commands the README
// gives (openssl, htpasswd), into a folder of the test's own: an authority
// ca.crt, the server's certificate server.crt for 127.0.0.1 and localhost
// signed by it, a client certificate client.crt signed by it, and a second
// authority other-ca.crt with a client stranger.crt of its own. Keys beside
// each as .key. Never a key in the source tree.
class TSiteCredentials {
public:
    // Makes everything in folder; Error() says what failed.
    explicit TSiteCredentials(const QString& folder);

    bool Made() const { return FError.isEmpty(); }
    QString Error() const { return FError; }
    QString Path(const QString& name) const { return FFolder.filePath(name); }
    // A new server certificate under name.crt/name.key, signed by ca.crt.
    bool MakeServer(const QString& name, const QString& commonName);

    // "user:hash" as htpasswd -nbBC cost makes it ($2y$).
    static QByteArray HtpasswdLine(const QString& user, const QString& password, int cost = 10);

private:
    bool Run(const QString& program, const QStringList& arguments);
    bool MakeAuthority(const QString& name);
    bool MakeSigned(const QString& name, const QString& authority, const QString& commonName, const QString& extensions);

    QDir FFolder;
    QString FError;
};
