/*
 * Tests the default logger against a fake style and a fake output that record every call made on
 * them and can be told to fail. TSetup wires one of each into a logger whose description is "Test
 * Log". The tests then switch the logger on and off, swap its style or output, and log sources.
 * They check how often the output was opened, what was written, and which exception reaches the
 * caller. Failures inside the style or output are injected through the fakes' callbacks.
 */
#include "LogErrors.h"
#include "Logger.h"

#include <QTest>

#include <functional>

namespace {

// Records what the logger asks of it; can be told to fail.
class TFakeOutput : public ILogOutput {
public:
    // Every call is counted, even one that fails; with FailOpen set the throw comes before Open
    // changes, so a failed open leaves the output closed.
    void SetOpen(bool open) override
    {
        ++SetOpenCalls;
        if (FailOpen)
            throw ELogOpenError(QStringLiteral("cannot open"));
        Open = open;
    }
    bool IsOpen() const override { return Open; }
    void WriteEntry(const TLogEntry* entry) override
    {
        // The callback runs before the entry is kept, so a throwing callback leaves Written as it
        // was.
        if (OnWrite)
            OnWrite();
        Written.append(entry->AsText());
    }
    // Kept so tests can see whether, and with what, the logger initialized the output; it stays
    // null until then.
    void Initialize(TDataEntryRef metaData) override { MetaData = std::move(metaData); }
    QString GetDescription() const override { return QStringLiteral("Fake"); }

    bool Open = false;
    bool FailOpen = false;
    int SetOpenCalls = 0;
    QStringList Written;
    TDataEntryRef MetaData;
    std::function<void()> OnWrite;
};

class TFakeStyle : public ILogEntryStyle {
public:
    // Every request is recorded, even one answered with nothing. Each entry carries one integer,
    // the running count of requests: the second entry carries 2.
    std::unique_ptr<TLogEntry> CreateEntry(QObject* source) override
    {
        ++Created;
        Sources.append(source);
        if (OnCreate)
            OnCreate();
        // Lets a test check that an empty answer writes nothing.
        if (GiveNothing)
            return nullptr;
        auto entry = std::make_unique<TLogEntry>(0.0);
        entry->AddChild(std::make_shared<TIntegerDataEntry>(Created));
        return entry;
    }
    // Built anew on each call, with the single column "Column" that the tests compare against.
    TDataEntryRef GetMetaData() override
    {
        auto meta = std::make_shared<TMetaDataEntry>();
        meta->AddChild(std::make_shared<TStringDataEntry>(QStringLiteral("Column")));
        return meta;
    }

    int Created = 0;
    bool GiveNothing = false;
    QList<QObject*> Sources;
    std::function<void()> OnCreate;
};

// The description heads the general write error, as the expected message "Test Log:\n..." shows.
class TTestLogger : public TDefaultLogger {
public:
    QString GetDescription() const override { return QStringLiteral("Test Log"); }
};

struct TSetup {
    std::shared_ptr<TFakeStyle> style = std::make_shared<TFakeStyle>();
    std::shared_ptr<TFakeOutput> output = std::make_shared<TFakeOutput>();
    TTestLogger logger;

    // The output must come first: setting the style is what initializes the output with its
    // metadata, and setting the output afterwards would not.
    TSetup()
    {
        logger.SetOutput(output);
        logger.SetStyle(style);
    }
};

} // namespace

// The generic logger: one style, one output, active while the output is open.
class TestDefaultLogger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no output the logger stays inactive, and logging a null source neither throws nor needs
    // a style.
    void withoutOutput_cannotBecomeActive()
    {
        TTestLogger logger;
        logger.SetActive(true);
        QVERIFY(!logger.IsActive());
        logger.Log(nullptr); // nothing to do, nothing to fail
    }

    // Open calls go 0, 1, 1, 2: a repeated state opens or closes nothing.
    void setActive_opensAndClosesOutputOnlyOnChange()
    {
        TSetup s;
        s.logger.SetActive(false);
        QCOMPARE(s.output->SetOpenCalls, 0);
        s.logger.SetActive(true);
        s.logger.SetActive(true);
        QVERIFY(s.logger.IsActive());
        QCOMPARE(s.output->SetOpenCalls, 1);
        s.logger.SetActive(false);
        QVERIFY(!s.logger.IsActive());
        QCOMPARE(s.output->SetOpenCalls, 2);
    }

    // The output's open error reaches the caller unchanged, and the logger does not count as
    // active.
    void setActive_passesOpenErrorsThrough()
    {
        TSetup s;
        s.output->FailOpen = true;
        QVERIFY_THROWS_EXCEPTION(ELogOpenError, s.logger.SetActive(true));
        QVERIFY(!s.logger.IsActive());
    }

    // While active, a new style is refused with an empty message, and the old style stays in
    // place.
    void setStyle_initializesOutput_butNotWhileActive()
    {
        TSetup s;
        QCOMPARE(s.output->MetaData->AsText(), QStringLiteral("Column"));
        s.logger.SetActive(true);
        const auto other = std::make_shared<TFakeStyle>();
        try {
            s.logger.SetStyle(other);
            QFAIL("no error");
        } catch (const ELogInvalidOperation& e) {
            QCOMPARE(e.Message(), QString());
        }
        QCOMPARE(s.logger.GetStyle(), s.style);
    }

    void setOutput_doesNotInitialize()
    {
        TTestLogger logger;
        logger.SetStyle(std::make_shared<TFakeStyle>());
        const auto output = std::make_shared<TFakeOutput>();
        logger.SetOutput(output);
        QCOMPARE(logger.GetOutput(), output);
        QCOMPARE(output->MetaData, nullptr);
    }

    void log_whileInactive_touchesNeitherStyleNorOutput()
    {
        TSetup s;
        s.logger.Log(this);
        QCOMPARE(s.style->Created, 0);
        QVERIFY(s.output->Written.isEmpty());
    }

    // Both requests see the logged source; the third request is counted by the style but yields no
    // entry, so the written count stays at 2.
    void log_writesOneEntryFromTheSource()
    {
        TSetup s;
        s.logger.SetActive(true);
        s.logger.Log(this);
        s.logger.Log(this);
        QCOMPARE(s.style->Sources, QList<QObject*>({this, this}));
        QCOMPARE(s.output->Written.size(), 2);
        QVERIFY(s.output->Written.at(1).endsWith(QStringLiteral(", 2")));
        s.style->GiveNothing = true;
        s.logger.Log(this);
        QCOMPARE(s.output->Written.size(), 2);
    }

    void log_failures_becomeWriteErrors_loggerStaysActive_data()
    {
        QTest::addColumn<bool>("inStyle");
        QTest::addColumn<bool>("writeError");
        QTest::addColumn<QString>("message");
        const QString general = QStringLiteral("Test Log:\nThere was an error writing to the log file.");
        QTest::newRow("style fails") << true << false << general;
        QTest::newRow("output fails") << false << false << general;
        QTest::newRow("write error passes unchanged") << false << true << QStringLiteral("disk full");
    }
    // The style or the output throws, as the row chooses; the throw is caught by type, and the
    // logger must still be active afterwards.
    void log_failures_becomeWriteErrors_loggerStaysActive()
    {
        QFETCH(bool, inStyle);
        QFETCH(bool, writeError);
        QFETCH(QString, message);
        TSetup s;
        s.logger.SetActive(true);
        // A write error is thrown as it is, and anything else as a standard exception that the
        // logger must turn into its general write error.
        const auto fail = [writeError] {
            if (writeError)
                throw ELogWriteError(QStringLiteral("disk full"));
            throw std::runtime_error("broken");
        };
        (inStyle ? s.style->OnCreate : s.output->OnWrite) = fail;
        try {
            s.logger.Log(this);
            QFAIL("no error");
        } catch (const ELogWriteError& e) {
            QCOMPARE(e.Message(), message);
        }
        QVERIFY(s.logger.IsActive());
    }
};

// No application object is created for these tests.
QTEST_APPLESS_MAIN(TestDefaultLogger)
#include "tst_defaultlogger.moc"
