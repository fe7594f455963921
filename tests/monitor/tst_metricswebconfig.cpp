/*
 * Checks the exporters' web configuration end to end. TWebConfig::Load is fed a table of YAML
 * texts. A TMetricsServer is then driven over real TLS with MetricsClient to check Basic and
 * bearer access, client certificates, the minimum TLS version and reloading. TPasswordCheck is
 * exercised directly for its cache, per-address throttle and queue bound. initTestCase builds one
 * credentials folder and one bcrypt hash that every test shares, and the YAML files are written
 * into that same temporary folder. init and cleanup give each test run a fresh TMonitorSandbox,
 * whose clock the cache and throttle tests advance.
 */
#include "MetricsClient.h"
#include "MetricsServer.h"
#include "MonitorOptions.h"
#include "MonitorSandbox.h"
#include "PasswordCheck.h"
#include "SiteCredentials.h"
#include "WebConfig.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using MetricsClient::TAnswer;

// Builds an HTTP Basic Authorization value by base64-encoding "user:password" after the scheme
// word; for example Basic("a", "b") gives "Basic YTpi". Odd passwords, such as one with an
// embedded zero byte, reach the server byte for byte.
QByteArray Basic(const QByteArray& user, const QByteArray& password)
{
    return "Basic " + (user + ':' + password).toBase64();
}

} // namespace

// Registers TVerdict with Qt's meta-type system so it can be carried in a QVariant.
Q_DECLARE_METATYPE(TVerdict)

// The exporters' web configuration: what is accepted and refused when it
// is read, and the TLS, client certificates and bcrypt users it sets up,
// tried with real TLS clients; the password check's cache and throttle.
class TestMetricsWebConfig : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the whole class. The credentials folder is made inside the temporary folder,
    // and the bcrypt hash of "s3cret" is taken from an htpasswd line, so every test shares one
    // hash instead of computing its own.
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        credentials = std::make_unique<TSiteCredentials>(folder.path());
        QVERIFY2(credentials->Made(), qPrintable(credentials->Error()));
        const QByteArray line = TSiteCredentials::HtpasswdLine(QStringLiteral("prometheus"), QStringLiteral("s3cret"));
        // The "$2y$10$" prefix is checked here because hashKinds swaps the first four characters
        // of the hash for other prefixes.
        QVERIFY2(line.startsWith("prometheus:$2y$10$"), line.constData());
        // Everything after the first colon: the hash alone, without the "prometheus:" user name.
        hash = line.mid(line.indexOf(':') + 1);
    }
    // Each test run gets a fresh sandbox, so a clock advanced by one test never carries into the
    // next.
    void init() { sandbox = std::make_unique<TMonitorSandbox>(); }
    void cleanup() { sandbox.reset(); }

    // Each row pairs a web configuration text with the piece of the error expected when it is
    // refused. The word HASH is replaced by the shared bcrypt hash in load before the file is
    // written.
    void load_data()
    {
        QTest::addColumn<QByteArray>("yaml");
        QTest::addColumn<QString>("refusal"); // a part of the reason; empty: accepted
        const auto row = [](const char* name, const QByteArray& yaml, const char* refusal = "") {
            QTest::newRow(name) << yaml << QString::fromUtf8(refusal);
        };
        // Every TLS row starts from this block and appends two-space-indented lines, which land
        // inside the tls_server_config mapping. The relative names are expected to be found in the
        // temporary folder beside the written web.yml.
        const QByteArray tls = "tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n";
        row("empty", "");
        row("TLS", tls);
        row("TLS 1.3", tls + "  min_version: TLS13\n");
        row("client certificates", tls + "  client_auth_type: RequireAndVerifyClientCert\n  client_ca_file: ca.crt\n");
        // Two users with the same hash, so load expects two entries.
        row("users", "basic_auth_users:\n  prometheus: HASH\n  grafana: HASH\n");
        row("unknown setting", "http_server_config:\n  http2: false\n", "unknown setting \"http_server_config\"");
        row("unknown TLS setting", tls + "  cipher_suites: [TLS_AES_128_GCM_SHA256]\n",
            "unknown setting \"tls_server_config.cipher_suites\"");
        row("client certificate if given", tls + "  client_auth_type: VerifyClientCertIfGiven\n  client_ca_file: ca.crt\n",
            "client_auth_type \"VerifyClientCertIfGiven\" is not supported");
        row("TLS 1.1", tls + "  min_version: TLS11\n", "min_version \"TLS11\" is not supported");
        row("client certificates without authority", tls + "  client_auth_type: RequireAndVerifyClientCert\n",
            "RequireAndVerifyClientCert needs client_ca_file");
        row("authority without client certificates", tls + "  client_ca_file: ca.crt\n",
            "client_ca_file is only used with");
        row("no key", "tls_server_config:\n  cert_file: server.crt\n", "needs cert_file and key_file");
        row("missing key file", "tls_server_config:\n  cert_file: server.crt\n  key_file: gone.key\n", "cannot read");
        // Swapping the two files makes each one fail the content check of its own role.
        row("certificate for key", "tls_server_config:\n  cert_file: server.crt\n  key_file: server.crt\n",
            "holds no unencrypted RSA or EC private key");
        row("key for certificate", "tls_server_config:\n  cert_file: server.key\n  key_file: server.key\n",
            "holds no PEM certificate");
        row("password in clear", "basic_auth_users:\n  prometheus: s3cret\n", "of user \"prometheus\" is not a bcrypt hash");
        row("user with a colon", "basic_auth_users:\n  \"prome:theus\": HASH\n", "must not be empty or hold a colon");
        row("not YAML", "tls_server_config: [\n", "is not valid YAML");
        row("list", "- tls_server_config\n", "must be a mapping");
        // A YAML sequence where a scalar is required.
        row("nested value", tls + "  min_version: [TLS12]\n", "\"min_version\" must be a single value");
    }
    // Accepted rows are checked against facts read off the YAML text itself. TLS is set up exactly
    // when the text has a tls_server_config block. Client certificates are required exactly when
    // it names RequireAndVerifyClientCert. The user count equals how often the hash occurs: 2 for
    // the "users" row, 0 for "empty".
    void load()
    {
        QFETCH(QByteArray, yaml);
        QFETCH(QString, refusal);
        QString error;
        // The replacement happens before the file is written, so the loader sees a real bcrypt
        // hash wherever the row says HASH.
        yaml.replace("HASH", hash);
        const auto config = TWebConfig::Load(Write(QStringLiteral("web.yml"), yaml), error);
        // For a refused row only a substring of the error is required, so the wording around the
        // quoted detail can change without breaking the row.
        if (!refusal.isEmpty()) {
            QVERIFY(!config);
            QVERIFY2(error.contains(refusal), qPrintable(error));
            return;
        }
        QVERIFY2(config, qPrintable(error));
        QCOMPARE(config->tls.has_value(), yaml.contains("tls_server_config"));
        QCOMPARE(config->clientCertificates, yaml.contains("RequireAndVerifyClientCert"));
        QCOMPARE(int(config->users.size()), int(yaml.count(hash)));
    }

    // Checks the example file named by the WEB_CONFIG_EXAMPLE macro. A server certificate
    // "zentrel" is made first and the copy is placed in the credentials folder, so the file names
    // it holds are looked up there. The test expects TLS and exactly one user.
    void shippedExample_isAccepted()
    {
        QVERIFY(credentials->MakeServer(QStringLiteral("zentrel"), QStringLiteral("site-east.example.net")));
        const QString copy = folder.filePath(QStringLiteral("web-config.yml"));
        QVERIFY(QFile::copy(QStringLiteral(WEB_CONFIG_EXAMPLE), copy));
        QString error;
        const auto config = TWebConfig::Load(copy, error);
        QVERIFY2(config, qPrintable(error));
        QVERIFY(config->tls);
        QCOMPARE(int(config->users.size()), 1);
    }

    // Statuses are HTTP codes from a TLS server with one Basic user and the bearer token
    // "token-too". The zero-byte row sends "s3cret" followed by a zero and one more byte, 8 bytes
    // in all, and must get 401, so the comparison must not stop at the zero.
    void basicAuth_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        const auto row = [](const char* name, const QByteArray& authorization, int status) {
            QTest::newRow(name) << authorization << status;
        };
        row("right password", Basic("prometheus", "s3cret"), 200);
        row("wrong password", Basic("prometheus", "s3cre"), 401);
        row("password with a zero byte after it", Basic("prometheus", QByteArray("s3cret\0x", 8)), 401);
        row("unknown user", Basic("grafana", "s3cret"), 401);
        row("no colon", "Basic " + QByteArray("prometheus").toBase64(), 401);
        row("not base64", "Basic !!!", 401);
        row("the token instead", "Bearer token-too", 200);
        row("nothing", "", 401);
    }
    // Every 401 is expected to carry both WWW-Authenticate challenges, Basic with a UTF-8 charset
    // and Bearer, since this server accepts either kind of credential.
    void basicAuth()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        // No samples are needed; the second argument is the bearer token that the "the token
        // instead" row sends.
        TMetricsServer server([] { return std::vector<TLinkSample>{}; }, "token-too");
        server.SetWebConfig(Load("tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n"
                                 "basic_auth_users:\n  prometheus: " + hash + "\n"));
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // Trusting() makes the client trust the folder's ca.crt, so the handshake with the
        // folder's server certificate succeeds and only authorization decides the status.
        const TAnswer answer = MetricsClient::Ask(server.serverPort(), MetricsClient::Get(authorization), Trusting(), 5000);
        QCOMPARE(answer.status, status);
        if (status == 401) {
            QVERIFY(answer.head.contains("\r\nWWW-Authenticate: Basic realm=\"metrics\", charset=\"UTF-8\"\r\n"));
            QVERIFY(answer.head.contains("\r\nWWW-Authenticate: Bearer realm=\"metrics\"\r\n"));
        }
    }

    // The three bcrypt prefixes that hashes from different tools carry.
    void hashKinds_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("htpasswd") << QByteArray("$2y$");
        QTest::newRow("python3-bcrypt") << QByteArray("$2b$");
        QTest::newRow("older bcrypt") << QByteArray("$2a$");
    }
    // The shared hash is rebuilt with each prefix by keeping everything after its first four
    // characters ("$2y$"), i.e. the cost, salt and digest. With "$2b$" the value becomes
    // "$2b$10$…" and must still verify "s3cret" and refuse "s3creT". Verdict goes through
    // TMetricsAccess, so the Authorization header is parsed as well.
    void hashKinds()
    {
        QFETCH(QByteArray, prefix);
        // The three prefixes hash a short ASCII password alike.
        QCOMPARE(Verdict({{"prometheus", prefix + hash.mid(4)}}, Basic("prometheus", "s3cret")), TVerdict::Allowed);
        QCOMPARE(Verdict({{"prometheus", prefix + hash.mid(4)}}, Basic("prometheus", "s3creT")), TVerdict::Denied);
    }

    // The sandbox clock drives cache expiry. The expected order runs as follows. The first check
    // is answered later, and repeating the same password is answered inside Check. A different
    // password is answered later again. After CacheMs the cached entry no longer counts, and
    // SetUsers with the same users also empties the cache.
    void passwordCheck_verifiedPasswordsAreCachedForAWhile()
    {
        TPasswordCheck check;
        check.SetUsers({{"prometheus", hash}});
        const QHostAddress peer(QHostAddress::LocalHost);
        std::optional<TVerdict> verdict;
        // ask clears the verdict first, so an empty verdict right after it means Check returned
        // without calling back.
        const auto ask = [&](const QByteArray& password) {
            verdict.reset();
            check.Check("prometheus", password, peer, [&](TVerdict given) { verdict = given; });
        };
        ask("s3cret");
        QVERIFY(!verdict); // hashed on the worker
        // QTRY_COMPARE keeps running the event loop until the worker's result is delivered or Qt's
        // default timeout runs out.
        QTRY_COMPARE(verdict, std::optional(TVerdict::Allowed));
        ask("s3cret");
        QCOMPARE(verdict, std::optional(TVerdict::Allowed)); // from the cache, at once
        ask("s3creT");
        QVERIFY(!verdict); // another password is hashed
        QTRY_COMPARE(verdict, std::optional(TVerdict::Denied));
        sandbox->clock.Advance(TPasswordCheck::CacheMs);
        ask("s3cret");
        QVERIFY(!verdict);
        QTRY_COMPARE(verdict, std::optional(TVerdict::Allowed));
        // Users read again: nothing verified before counts.
        check.SetUsers({{"prometheus", hash}});
        ask("s3cret");
        QVERIFY(!verdict);
        QTRY_COMPARE(verdict, std::optional(TVerdict::Allowed));
    }

    // The test expects no verdict inside Check for an unknown user either: it takes the same later
    // path as a known user and ends Denied.
    void passwordCheck_unknownUserIsHashedToo()
    {
        TPasswordCheck check;
        check.SetUsers({{"prometheus", hash}});
        std::optional<TVerdict> verdict;
        check.Check("grafana", "s3cret", QHostAddress(QHostAddress::LocalHost), [&](TVerdict given) { verdict = given; });
        QVERIFY(!verdict);
        QTRY_COMPARE(verdict, std::optional(TVerdict::Denied));
    }

    // Two loopback addresses keep separate failure counts. Attempts wrong passwords from guesser
    // are each Denied, and the next check from guesser is Throttled even with the right password,
    // while scraper is still allowed. After WindowMs the old failures stop counting.
    void passwordCheck_throttlesFailuresPerAddress()
    {
        TPasswordCheck check;
        check.SetUsers({{"prometheus", hash}});
        const QHostAddress guesser(QStringLiteral("127.0.0.2"));
        const QHostAddress scraper(QStringLiteral("127.0.0.3"));
        for (int attempt = 0; attempt < TAttemptThrottle::Attempts; ++attempt)
            QCOMPARE(CheckNow(check, "wrong", guesser), TVerdict::Denied);
        QCOMPARE(CheckNow(check, "s3cret", guesser), TVerdict::Throttled);
        QCOMPARE(CheckNow(check, "s3cret", scraper), TVerdict::Allowed);
        sandbox->clock.Advance(TAttemptThrottle::WindowMs);
        QCOMPARE(CheckNow(check, "wrong", guesser), TVerdict::Denied);
        // A success forgives the failures before it.
        QCOMPARE(CheckNow(check, "s3cret", guesser), TVerdict::Allowed);
        for (int attempt = 0; attempt < TAttemptThrottle::Attempts; ++attempt)
            QCOMPARE(CheckNow(check, "wrong", guesser), TVerdict::Denied);
        // A password verified before is hashed again past its time in the
        // cache, though its address is throttled by then.
        sandbox->clock.Advance(TPasswordCheck::CacheMs);
        // These failures are expected to be Denied, not Throttled, so the test relies on the
        // previous Attempts failures having left the window during the CacheMs advance.
        for (int attempt = 0; attempt < TAttemptThrottle::Attempts; ++attempt)
            QCOMPARE(CheckNow(check, "wrong", guesser), TVerdict::Denied);
        // The fresh failures throttle guesser again. An unverified password is refused at once,
        // while the once-verified "s3cret" below still reaches the worker and is allowed.
        QCOMPARE(CheckNow(check, "other", guesser), TVerdict::Throttled);
        std::optional<TVerdict> verdict;
        check.Check("prometheus", "s3cret", guesser, [&](TVerdict given) { verdict = given; });
        QVERIFY(!verdict);
        QTRY_COMPARE(verdict, std::optional(TVerdict::Allowed));
    }

    // MaxWaiting + 1 wrong-password checks come from as many distinct addresses, so the
    // per-address throttle never answers them. Right after the loop exactly one verdict, Busy, is
    // expected. The rest are queued, and each needs a bcrypt hash, hence the 30000 ms wait for all
    // MaxWaiting + 1 verdicts.
    void passwordCheck_boundsTheWorkWaiting()
    {
        TPasswordCheck check;
        check.SetUsers({{"prometheus", hash}});
        std::vector<TVerdict> verdicts;
        for (int i = 0; i <= TPasswordCheck::MaxWaiting; ++i)
            check.Check("prometheus", "wrong", QHostAddress(quint32(0x7F000100 + i)),
                        [&](TVerdict given) { verdicts.push_back(given); });
        QCOMPARE(verdicts, std::vector{TVerdict::Busy});
        QTRY_COMPARE_WITH_TIMEOUT(int(verdicts.size()), TPasswordCheck::MaxWaiting + 1, 30000);
    }

    // A server requiring client certificates must refuse both a missing certificate and one from
    // another authority. Refusal is expected to show as status -1 from Ask rather than an HTTP
    // code.
    void clientCertificate_data()
    {
        QTest::addColumn<QString>("certificate"); // empty: none shown
        QTest::addColumn<bool>("served");
        QTest::newRow("the site's client") << QStringLiteral("client") << true;
        QTest::newRow("none") << QString() << false;
        QTest::newRow("a client of another authority") << QStringLiteral("stranger") << false;
    }
    void clientCertificate()
    {
        QFETCH(QString, certificate);
        QFETCH(bool, served);
        TMetricsServer server([] { return std::vector<TLinkSample>{}; }, {});
        server.SetWebConfig(Load("tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n"
                                 "  client_auth_type: RequireAndVerifyClientCert\n  client_ca_file: ca.crt\n"));
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // With a name, the client presents "<name>.crt" and "<name>.key" from the credentials
        // folder; "stranger" is expected to fail verification against ca.crt.
        const QSslConfiguration client =
            certificate.isEmpty() ? Trusting() : Trusting(credentials->Path(certificate + QStringLiteral(".crt")),
                                                          credentials->Path(certificate + QStringLiteral(".key")));
        QCOMPARE(MetricsClient::Ask(server.serverPort(), MetricsClient::Get(), client, 5000).status, served ? 200 : -1);
    }

    // Each row sets min_version and limits the client to one protocol; a client restricted to TLS
    // 1.2 against TLS13 must get no answer (-1).
    void minVersion_data()
    {
        QTest::addColumn<QByteArray>("minVersion");
        QTest::addColumn<QSsl::SslProtocol>("client");
        QTest::addColumn<bool>("served");
        QTest::newRow("1.2 asked, 1.2 offered") << QByteArray("TLS12") << QSsl::TlsV1_2 << true;
        QTest::newRow("1.3 asked, 1.3 offered") << QByteArray("TLS13") << QSsl::TlsV1_3 << true;
        QTest::newRow("1.3 asked, 1.2 offered") << QByteArray("TLS13") << QSsl::TlsV1_2 << false;
    }
    void minVersion()
    {
        QFETCH(QByteArray, minVersion);
        QFETCH(QSsl::SslProtocol, client);
        QFETCH(bool, served);
        TMetricsServer server([] { return std::vector<TLinkSample>{}; }, {});
        server.SetWebConfig(Load("tls_server_config:\n  cert_file: server.crt\n  key_file: server.key\n"
                                 "  min_version: " + minVersion + "\n"));
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QSslConfiguration offered = Trusting();
        offered.setProtocol(client);
        QCOMPARE(MetricsClient::Ask(server.serverPort(), MetricsClient::Get(), offered, 5000).status, served ? 200 : -1);
    }

    // MakeServer writes rotated.crt and rotated.key again under a new common name. The server is
    // expected to keep presenting the certificate it loaded until ReloadWebConfig reads the file
    // again. A later file naming a missing key is refused, and the previous configuration keeps
    // serving.
    void reload_servesTheNewCertificate_andKeepsTheLastGoodFile()
    {
        TMetricsOptions options;
        options.webConfigFile = Write(QStringLiteral("reload.yml"),
                                      "tls_server_config:\n  cert_file: rotated.crt\n  key_file: rotated.key\n");
        QVERIFY(credentials->MakeServer(QStringLiteral("rotated"), QStringLiteral("first")));
        QString error;
        options.webConfig = *TWebConfig::Load(options.webConfigFile, error);
        TMetricsServer server([] { return std::vector<TLinkSample>{}; }, {});
        server.SetWebConfig(options.webConfig);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // Asks once and returns the first common name of the certificate the server presented
        // during the handshake.
        const auto servedName = [&] {
            const TAnswer answer = MetricsClient::Ask(server.serverPort(), MetricsClient::Get(), Trusting(), 5000);
            return answer.certificate.subjectInfo(QSslCertificate::CommonName).value(0);
        };
        QCOMPARE(servedName(), QStringLiteral("first"));

        QVERIFY(credentials->MakeServer(QStringLiteral("rotated"), QStringLiteral("second")));
        QCOMPARE(servedName(), QStringLiteral("first")); // until told
        QVERIFY(ReloadWebConfig(server, options).contains(QLatin1String("was read again")));
        QCOMPARE(servedName(), QStringLiteral("second"));

        Write(QStringLiteral("reload.yml"), "tls_server_config:\n  cert_file: rotated.crt\n  key_file: gone.key\n");
        const QString told = ReloadWebConfig(server, options);
        QVERIFY2(told.contains(QLatin1String("keep the web configuration they had")), qPrintable(told));
        QCOMPARE(servedName(), QStringLiteral("second"));
    }

    void reload_refusesAFileThatLeavesANetworkAddressOpen()
    {
        TMetricsOptions options;
        options.address = QHostAddress(QHostAddress::AnyIPv4);
        options.webConfigFile = Write(QStringLiteral("users.yml"), "basic_auth_users:\n  prometheus: " + hash + "\n");
        QString error;
        options.webConfig = *TWebConfig::Load(options.webConfigFile, error);
        TMetricsServer server([] { return std::vector<TLinkSample>{}; }, {});
        server.SetWebConfig(options.webConfig);
        Write(QStringLiteral("users.yml"), "");
        const QString told = ReloadWebConfig(server, options);
        QVERIFY2(told.startsWith(QLatin1String("serving metrics on 0.0.0.0 would show")), qPrintable(told));
        QCOMPARE(int(options.webConfig.users.size()), 1);
    }

private:
    // Writes text into the temporary folder, replacing any earlier file of that name since
    // WriteOnly truncates, and returns the full path. A failed open aborts the whole run with
    // qFatal.
    QString Write(const QString& name, const QByteArray& text)
    {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(file.fileName()));
        file.write(text);
        return file.fileName();
    }

    // Every call writes web.yml, so each load overwrites the last one. Callers pass only texts
    // meant to be accepted, so a refusal aborts the run with the loader's message.
    TWebConfig Load(const QByteArray& yaml)
    {
        QString error;
        const auto config = TWebConfig::Load(Write(QStringLiteral("web.yml"), yaml), error);
        if (!config)
            qFatal("%s", qPrintable(error));
        return *config;
    }

    // Client TLS settings trusting the folder's ca.crt, with an optional client certificate and
    // key.
    QSslConfiguration Trusting(const QString& certFile = {}, const QString& keyFile = {}) const
    {
        return MetricsClient::Trusting(credentials->Path(QStringLiteral("ca.crt")), certFile, keyFile);
    }

    // The verdict of a password check, waited for.
    static TVerdict CheckNow(TPasswordCheck& check, const QByteArray& password, const QHostAddress& peer)
    {
        std::optional<TVerdict> verdict;
        check.Check("prometheus", password, peer, [&](TVerdict given) { verdict = given; });
        // qWaitFor runs the event loop for up to 10000 ms, so a verdict given inside Check and one
        // delivered later by the worker are both collected; no verdict at all aborts the run.
        if (!QTest::qWaitFor([&] { return verdict.has_value(); }, 10000))
            qFatal("no verdict");
        return *verdict;
    }

    // Goes through TMetricsAccess::Decide with a whole Authorization header; the users map is
    // taken by value and moved in.
    static TVerdict Verdict(std::map<QByteArray, QByteArray> users, const QByteArray& authorization)
    {
        TMetricsAccess access;
        access.SetUsers(std::move(users));
        std::optional<TVerdict> verdict;
        access.Decide(authorization, QHostAddress(QHostAddress::LocalHost), [&](TVerdict given) { verdict = given; });
        if (!QTest::qWaitFor([&] { return verdict.has_value(); }, 10000))
            qFatal("no verdict");
        return *verdict;
    }

    // Holds the credentials and every written configuration for the whole test case, and is
    // removed with the test object.
    QTemporaryDir folder;
    std::unique_ptr<TSiteCredentials> credentials;
    // Hash part of the htpasswd line for prometheus and "s3cret", set once in initTestCase.
    QByteArray hash;
    // Recreated by init before each test run; the password tests advance its clock.
    std::unique_ptr<TMonitorSandbox> sandbox;
};

// Supplies main with an application object and the event loop that the worker verdicts and TLS
// connections need.
QTEST_MAIN(TestMetricsWebConfig)
#include "tst_metricswebconfig.moc"
