/*
 * Starts the built configurator program as child processes to check its one-instance rule, which
 * shows as a lock file in the shared temporary directory, named after the program file.
 * initTestCase points the runtime and config directories into that directory and selects the
 * offscreen platform, so no display is needed. cleanup kills both member processes after each
 * test, so the next test starts with no instance running.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The configurator started twice: the second start of the same program file
// hands over to the first and ends; a copy under another name runs on.
class TestInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    }
    void cleanup()
    {
        for (QProcess* program : {&first, &copy}) {
            program->kill();
            program->waitForFinished();
        }
    }

    void secondStart_endsAndLeavesTheFirstRunning()
    {
        Start(first, QStringLiteral(CONFIGURATOR_PROGRAM));
        // Waiting for the lock makes sure the first instance holds it before the second starts;
        // otherwise the second could start before the first holds the lock.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("ZentrelPAC.lock"))), 20000);
        QProcess second;
        Start(second, QStringLiteral(CONFIGURATOR_PROGRAM));
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);
    }

    void copyUnderAnotherName_isNotBlocked()
    {
        const QString copyName = home.filePath(QStringLiteral("AgentSetup"));
        // QFile::copy does not overwrite an existing file, so a copy left from an earlier test is
        // removed first.
        QFile::remove(copyName);
        QVERIFY(QFile::copy(QStringLiteral(CONFIGURATOR_PROGRAM), copyName));
        // The copy must keep the owner-execute bit or it cannot be started.
        QVERIFY(QFile::setPermissions(copyName, QFile::permissions(copyName) | QFileDevice::ExeOwner));
        Start(first, QStringLiteral(CONFIGURATOR_PROGRAM));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("ZentrelPAC.lock"))), 20000);
        Start(copy, copyName);
        // The copy's lock is named after its own file, and it appears only because the copy did
        // not hand over and end.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("AgentSetup.lock"))), 20000);
        QCOMPARE(copy.state(), QProcess::Running);
    }

private:
    void Start(QProcess& program, const QString& path)
    {
        program.setProcessEnvironment(environment);
        program.start(path, {});
        QVERIFY(program.waitForStarted());
    }

    QTemporaryDir home;
    QProcessEnvironment environment;
    QProcess first;
    QProcess copy;
};

QTEST_GUILESS_MAIN(TestInstance)
#include "tst_instance.moc"
