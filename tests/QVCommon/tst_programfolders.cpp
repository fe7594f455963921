/*
 * Checks ProgramFolders::FindFrom, which takes the program's folder and a relative folder name and
 * returns where that folder lives. It prefers the folder beside the program when it exists there,
 * and otherwise uses share/zentrel under the program folder's parent. Each test lays out its
 * folders inside a temporary directory.
 */
#include "ProgramFolders.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Locale and help are found beside a program in a build tree and below
// share/zentrel when the program is installed.
class TestProgramFolders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void installed_findsShareBesideBin()
    {
        QTemporaryDir prefix;
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/zentrel/help/monitor")));
        const QDir bin(prefix.filePath(QStringLiteral("bin")));
        QCOMPARE(ProgramFolders::FindFrom(bin, QStringLiteral("help/monitor")),
                 prefix.filePath(QStringLiteral("share/zentrel/help/monitor")));
        // No locale folder exists anywhere here, yet the result is the share/zentrel path, so that
        // location is what comes back when nothing is found beside the program.
        QCOMPARE(ProgramFolders::FindFrom(bin, QStringLiteral("locale")), prefix.filePath(QStringLiteral("share/zentrel/locale")));
    }

    void buildTree_prefersTheFolderBesideTheProgram()
    {
        QTemporaryDir build;
        QVERIFY(QDir(build.path()).mkpath(QStringLiteral("bin/locale")));
        QVERIFY(QDir(build.path()).mkpath(QStringLiteral("share/zentrel/locale")));
        const QDir bin(build.filePath(QStringLiteral("bin")));
        QCOMPARE(ProgramFolders::FindFrom(bin, QStringLiteral("locale")), build.filePath(QStringLiteral("bin/locale")));
    }
};

QTEST_GUILESS_MAIN(TestProgramFolders)
#include "tst_programfolders.moc"
