/*
 * Qt Test cases for the monitor's help, checked both through the help window and on disk.
 * ShowHelpTopic must open one THelpBrowser as a child of the given owner, showing an existing
 * local file whose document title also forms the window title. Each language's book folder beside
 * the program must hold every topic page and the same files as its folder under HELP_SOURCE_DIR.
 * BrokenHelpLinks must find nothing in any source book. The German case wraps its work in
 * TGermanTexts, which puts English back when it goes out of scope so that the later English title
 * checks still hold.
 */
#include "GermanTexts.h"
#include "HelpBrowser.h"
#include "HelpLinks.h"
#include "HelpTopics.h"

#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

namespace {

// The book's folder below help/: "monitor" for the English pages, "monitor/de"
// for the German ones.
void AddLanguageRows()
{
    // These two columns are shared by three data functions: "language" is passed to DirectoryFor
    // and "folder" is both the expected path suffix and the subfolder of HELP_SOURCE_DIR.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("folder");
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("monitor");
    QTest::newRow("German") << QStringLiteral("de") << QStringLiteral("monitor/de");
}

// German texts for the lifetime of the object, then English again.
struct TGermanTexts {
    TGermanTexts() { InstallGermanTexts(); }
    ~TGermanTexts()
    {
        // LANGUAGE is set before Install runs, and the tests after this one compare English titles
        // such as "Help - Alarms", so the destructor must leave English installed.
        qputenv("LANGUAGE", "en");
        Translations::Install(Translations::DefaultLocaleDir());
    }
};

} // namespace

// The monitor's help pages in English and German, found beside the program at
// every topic number it uses, and the one help window that shows them.
class TestHelpPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTopic_opensItsPage_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("title");
        QTest::newRow("contents") << int(HelpTopics::Contents) << QStringLiteral("Link head monitor");
        QTest::newRow("getting started") << int(HelpTopics::GettingStarted) << QStringLiteral("Getting started");
        QTest::newRow("window") << int(HelpTopics::LinkHeadWindow) << QStringLiteral("The link head window");
        QTest::newRow("alarms") << int(HelpTopics::Alarms) << QStringLiteral("Alarms");
        QTest::newRow("modes") << int(HelpTopics::OperationModes) << QStringLiteral("Operation modes");
        QTest::newRow("data files") << int(HelpTopics::DataFiles) << QStringLiteral("Data files");
        QTest::newRow("visualize") << int(HelpTopics::Visualize) << QStringLiteral("Visualize");
        QTest::newRow("command line") << int(HelpTopics::CommandLine) << QStringLiteral("The command line");
        // 4711 is a topic with no page of its own, and it expects the contents page's title, so an
        // unknown number shows the contents.
        QTest::newRow("no page of its own") << 4711 << QStringLiteral("Link head monitor");
    }
    void everyTopic_opensItsPage()
    {
        QFETCH(int, topic);
        QFETCH(QString, title);
        // The browser is found below this stack widget, so it lives only for one row and the next
        // row starts with no browser.
        QWidget owner;
        ShowHelpTopic(&owner, topic);
        const auto* help = owner.findChild<THelpBrowser*>();
        QVERIFY(help && help->isVisible());
        // The source must be a file on disk, not a resource, and it must exist.
        QVERIFY(help->Browser()->source().isLocalFile());
        QVERIFY(QFile::exists(help->Browser()->source().toLocalFile()));
        QCOMPARE(help->Browser()->documentTitle(), title);
        // The window title is "Help - " followed by the page's document title, e.g. "Help -
        // Alarms".
        QCOMPARE(help->windowTitle(), QStringLiteral("Help - ") + title);
    }

    void everyTopicOfTheBook_hasItsPageBesideTheProgram_inEachLanguage_data() { AddLanguageRows(); }
    void everyTopicOfTheBook_hasItsPageBesideTheProgram_inEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, folder);
        const QDir book(HelpTopics::Book().DirectoryFor(language));
        // For the German row the path must end in "help/monitor/de"; on failure the actual path is
        // printed.
        QVERIFY2(book.path().endsWith(QStringLiteral("help/") + folder), qPrintable(book.path()));
        // Every page in the book's topic map is checked in each language, so one untranslated page
        // fails only that language's row.
        for (const auto& [topic, page] : HelpTopics::Book().Pages())
            QVERIFY2(book.exists(page), qPrintable(book.filePath(page)));
    }

    void languageWithoutPages_fallsBackToTheEnglishPages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("no translation") << QStringLiteral("fr");
        // An empty language resolves to the English folder just as an untranslated code like "fr"
        // does.
        QTest::newRow("no language") << QString();
    }
    void languageWithoutPages_fallsBackToTheEnglishPages()
    {
        QFETCH(QString, language);
        QCOMPARE(HelpTopics::Book().DirectoryFor(language), HelpTopics::Book().DirectoryFor(QStringLiteral("en")));
    }

    void germanTexts_showTheGermanContentsPage()
    {
        // Declared before owner, so the browser is built under German texts and English is
        // restored only after owner and its browser are gone.
        const TGermanTexts german;
        QWidget owner;
        ShowHelpTopic(&owner, HelpTopics::Contents);
        const auto* help = owner.findChild<THelpBrowser*>();
        QVERIFY(help->Browser()->source().toLocalFile().endsWith(QStringLiteral("help/monitor/de/index.html")));
        QCOMPARE(help->windowTitle(), QStringLiteral("Hilfe - Linkkopf-Monitor"));
        // The text check proves the German file was actually loaded, not just that the path looks
        // right.
        QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("Beim Schließen des Hauptfensters")));
    }

    void helpContents_reusesOneWindow_andItsContentsButtonLeadsBack()
    {
        QWidget owner;
        ShowHelpTopic(&owner, HelpTopics::Alarms);
        ShowHelpTopic(&owner, HelpTopics::Contents);
        // Two calls on the same owner must share one browser, not stack windows.
        QCOMPARE(owner.findChildren<THelpBrowser*>().size(), 1);
        auto* help = owner.findChild<THelpBrowser*>();
        QCOMPARE(help->Browser()->source().fileName(), QStringLiteral("index.html"));

        ShowHelpTopic(&owner, HelpTopics::Visualize);
        // The toolbar must hold exactly three actions, used here by position: index 0 goes back
        // and index 2 shows the contents.
        const QList<QAction*> tools = help->findChild<QToolBar*>()->actions();
        QCOMPARE(tools.size(), 3);
        // The history is Alarms, contents, Visualize, so one step back lands on index.html.
        tools.at(0)->trigger(); // Back
        QCOMPARE(help->Browser()->source().fileName(), QStringLiteral("index.html"));
        tools.at(2)->trigger(); // Contents
        QCOMPARE(help->Browser()->source().fileName(), QStringLiteral("index.html"));
    }

    void missingPage_isReported()
    {
        // A book folder that does not exist, built directly with no owner, so only the
        // missing-file path runs.
        THelpBrowser help(THelpBook(QStringLiteral("no-such-book"), {{THelpBook::Contents, QStringLiteral("index.html")}}));
        help.ShowTopic(THelpBook::Contents);
        QVERIFY(help.Browser()->toPlainText().contains(QStringLiteral("no-such-book/index.html is missing")));
        // With no page loaded the title has no " - " suffix.
        QCOMPARE(help.windowTitle(), QStringLiteral("Help"));
    }

    void everyPage_isCopiedBesideTheProgram_data() { AddLanguageRows(); }
    void everyPage_isCopiedBesideTheProgram()
    {
        QFETCH(QString, language);
        QFETCH(QString, folder);
        // HELP_SOURCE_DIR is pasted as a string literal at compile time.
        const QDir source(QStringLiteral(HELP_SOURCE_DIR "/") + folder);
        const QDir copied(HelpTopics::Book().DirectoryFor(language));
        QVERIFY(copied.exists());
        // QDir::Files leaves out subfolders such as "de", and both lists use QDir's default name
        // order, so only the same set of file names compares equal.
        QCOMPARE(copied.entryList(QDir::Files), source.entryList(QDir::Files));
    }

    void everyLink_leadsToAPage_inBothBooks_data()
    {
        QTest::addColumn<QString>("book");
        QTest::newRow("monitor") << QStringLiteral("monitor");
        QTest::newRow("monitor in German") << QStringLiteral("monitor/de");
        QTest::newRow("configurator") << QStringLiteral("configurator");
    }
    void everyLink_leadsToAPage_inBothBooks()
    {
        QFETCH(QString, book);
        const QDir folder(QStringLiteral(HELP_SOURCE_DIR "/") + book);
        // An empty or wrong folder would otherwise pass with no broken links.
        QVERIFY(!folder.entryList({QStringLiteral("*.html")}).isEmpty());
        const QStringList broken = BrokenHelpLinks(folder);
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    void alarmsPage_namesEveryAlarm_inEachLanguage_data() { AddLanguageRows(); }
    void alarmsPage_namesEveryAlarm_inEachLanguage()
    {
        QFETCH(QString, language);
        QFile page(QDir(HelpTopics::Book().DirectoryFor(language)).filePath(HelpTopics::Book().PageFor(HelpTopics::Alarms)));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        for (int number = 1; number <= 11; ++number) {
            // The number is padded to three digits with '0' in base 10: 7 gives "<td>LH007</td>",
            // 11 gives "<td>LH011</td>"; LH001 to LH011 must each appear as a table cell.
            const QString alarm = QStringLiteral("<td>LH%1</td>").arg(number, 3, 10, QLatin1Char('0'));
            QVERIFY2(text.contains(alarm), qPrintable(alarm));
        }
    }
};

// QTEST_MAIN creates a full application object, which the widget tests need.
QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
