/*
 * Creates test certificates and keys by running openssl in the given folder, and password lines by
 * running htpasswd. The constructor chains the steps with &&, so the first failing command skips
 * the rest and leaves its message in FError, which Made() reads. A signed certificate needs its
 * authority first: ca comes before server and client, and other-ca before stranger. Relative file
 * names in the arguments resolve against the folder because Run makes it the working directory.
 */
#include "SiteCredentials.h"

#include <QFile>
#include <QProcess>

namespace {

// Shared options for a new prime256v1 EC key written without a passphrase (-nodes), so no prompt
// can stop the run.
const QStringList EcKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

} // namespace

TSiteCredentials::TSiteCredentials(const QString& folder) : FFolder(folder)
{
    // The result is discarded on purpose: success or failure is read later through FError. The
    // order matters because MakeSigned reads the authority's .crt and .key files.
    MakeAuthority(QStringLiteral("ca")) && MakeServer(QStringLiteral("server"), QStringLiteral("localhost")) &&
        MakeSigned(QStringLiteral("client"), QStringLiteral("ca"), QStringLiteral("prometheus"),
                   QStringLiteral("extendedKeyUsage=clientAuth\n")) &&
        MakeAuthority(QStringLiteral("other-ca")) &&
        MakeSigned(QStringLiteral("stranger"), QStringLiteral("other-ca"), QStringLiteral("prometheus"),
                   QStringLiteral("extendedKeyUsage=clientAuth\n"));
}

bool TSiteCredentials::MakeServer(const QString& name, const QString& commonName)
{
    return MakeSigned(name, QStringLiteral("ca"), commonName,
                      QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n"));
}

QByteArray TSiteCredentials::HtpasswdLine(const QString& user, const QString& password, int cost)
{
    // htpasswd runs without the folder as working directory, since it writes nothing and its line
    // comes from standard output. Not finishing within 30 seconds, or a nonzero exit, gives an
    // empty array, and trimmed drops the trailing newline.
    QProcess htpasswd;
    htpasswd.start(QStringLiteral("htpasswd"), {QStringLiteral("-nbBC"), QString::number(cost), user, password});
    if (!htpasswd.waitForFinished(30000) || htpasswd.exitCode() != 0)
        return {};
    return htpasswd.readAllStandardOutput().trimmed();
}

bool TSiteCredentials::Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(FFolder.path());
    process.start(program, arguments);
    // A timeout, a crash and a nonzero exit all count as failure; the message keeps the full
    // command line and whatever the program wrote to standard error.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        FError = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                 QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

bool TSiteCredentials::MakeAuthority(const QString& name)
{
    return Run(QStringLiteral("openssl"), QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + EcKey +
                                              QStringList{QStringLiteral("-days"), QStringLiteral("3650"),
                                                          QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                                                          QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                                          QStringLiteral("-out"), name + QStringLiteral(".crt")});
}

bool TSiteCredentials::MakeSigned(const QString& name, const QString& authority, const QString& commonName,
                                  const QString& extensions)
{
    // The extensions go to name.ext first because x509 -extfile reads them from a file; if that
    // file cannot be opened, FError takes the file's error text.
    QFile extensionFile(FFolder.filePath(name + QStringLiteral(".ext")));
    if (!extensionFile.open(QIODevice::WriteOnly)) {
        FError = extensionFile.errorString();
        return false;
    }
    extensionFile.write(extensions.toUtf8());
    extensionFile.close();
    // req makes the key and a signing request, then x509 signs the request with the authority, and
    // -CAcreateserial creates the serial file on first use; the second command runs only if the
    // first succeeded.
    return Run(QStringLiteral("openssl"), QStringList{QStringLiteral("req")} + EcKey +
                                              QStringList{QStringLiteral("-subj"), QStringLiteral("/CN=") + commonName,
                                                          QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                                                          QStringLiteral("-out"), name + QStringLiteral(".csr")}) &&
           Run(QStringLiteral("openssl"),
               {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral(".csr"),
                QStringLiteral("-CA"), authority + QStringLiteral(".crt"), QStringLiteral("-CAkey"),
                authority + QStringLiteral(".key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                QStringLiteral("825"), QStringLiteral("-extfile"), name + QStringLiteral(".ext"), QStringLiteral("-out"),
                name + QStringLiteral(".crt")});
}
