/*
 * Checks that TApplication catches an exception leaving an event handler, passes its message to
 * OnShowError and keeps processing events. main builds a TApplication itself, so the test runs on
 * that class rather than on a plain application.
 */
#include "Application.h"
#include "Exception.h"

#include <QTest>
#include <QTimer>

// An exception leaving an event handler is shown and the program goes on.
class TestApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void exceptionInHandler_isShown_andLoopKeepsRunning()
    {
        auto* app = qobject_cast<TApplication*>(QCoreApplication::instance());
        QStringList shown;
        // The handler is replaced so that messages are collected instead of shown.
        app->OnShowError = [&](const QString& message) { shown.append(message); };
        bool afterwards = false;
        // The timers fire in order. A failed Assert shows its message followed by the location in
        // parentheses, and a std::exception shows "Unexpected error: " followed by its what()
        // text.
        QTimer::singleShot(0, this, [] { Assert(false, "Serial transport com port mismatch", "QVConnection/SerialTransport"); });
        QTimer::singleShot(0, this, [] { throw std::runtime_error("disk full"); });
        QTimer::singleShot(0, this, [&] { afterwards = true; });
        // QTRY_VERIFY keeps the event loop running until the third timer has fired. This proves
        // the loop survived both exceptions.
        QTRY_VERIFY(afterwards);
        QCOMPARE(shown, QStringList({QStringLiteral("Serial transport com port mismatch (QVConnection/SerialTransport)"),
                                     QStringLiteral("Unexpected error: disk full")}));
    }
};

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_application.moc"
