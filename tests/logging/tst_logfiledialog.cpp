/*
 * Drives LogFileDialog::Ask through its modal windows. Ask blocks until its windows close, so each
 * test first queues scripted steps with Script and then calls Ask. The steps run from timers
 * inside Ask's own event loop. Every test gets a fresh temporary directory from init and proposes
 * a file name inside it. It then checks the optional result of Ask and, where one appears, the
 * text of the message box.
 */
#include "LogFileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

// Acts on the modal windows as they come up, one step per window.
void Script(QList<std::function<void(QWidget*)>> steps, QWidget* previous = nullptr)
{
    if (steps.isEmpty())
        return;
    // Polls every 10 ms. It waits while there is no modal window, or while the modal window is
    // still the one the last step handled, so no step acts twice on one window. The rest of the
    // script is queued before the step runs, so polling goes on even if the step does not return
    // until a later window closes.
    QTimer::singleShot(10, [steps, previous]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == previous) {
            Script(steps, previous);
            return;
        }
        const auto step = steps.takeFirst();
        Script(steps, modal);
        step(modal);
    });
}

// Accepting the file dialog unchanged makes Ask return the proposed name.
void Accept(QWidget* window)
{
    qobject_cast<QDialog*>(window)->accept();
}

void Reject(QWidget* window)
{
    qobject_cast<QDialog*>(window)->reject();
}

} // namespace

// The save-file dialog of a log output without a file name.
class TestLogFileDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        FDir.emplace();
        QVERIFY(FDir->isValid());
    }

    void accepting_givesTheProposedName()
    {
        const QString proposed = FDir->filePath(QStringLiteral("dummy.log"));
        Script({Accept});
        QCOMPARE(LogFileDialog::Ask(proposed, true), std::optional<QString>(proposed));
    }

    void cancelling_givesNothing()
    {
        Script({Reject});
        QCOMPARE(LogFileDialog::Ask(FDir->filePath(QStringLiteral("dummy.log")), true), std::nullopt);
    }

    void replacingAFile_isConfirmedFirst()
    {
        const QString proposed = FDir->filePath(QStringLiteral("existing.log"));
        QFile(proposed).open(QIODevice::WriteOnly);
        QString question;
        Script({Accept, [&](QWidget* window) {
                    auto* box = qobject_cast<QMessageBox*>(window);
                    question = box->text();
                    box->button(QMessageBox::Yes)->click();
                }});
        QCOMPARE(LogFileDialog::Ask(proposed, true), std::optional<QString>(proposed));
        QVERIFY2(question.contains(QStringLiteral("existing.log")), qPrintable(question));
    }

    void readOnlyFile_isRefused()
    {
        // Permission bits do not stop root from writing, so the refusal cannot be seen.
        if (::geteuid() == 0)
            QSKIP("Every file is writable for root");
        const QString proposed = FDir->filePath(QStringLiteral("locked.log"));
        QFile file(proposed);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFileDevice::ReadOwner);
        QString warning;
        // After the warning is accepted, the file dialog comes back. The third step rejects it, so
        // Ask gives nothing.
        Script({Accept,
                [&](QWidget* window) {
                    warning = qobject_cast<QMessageBox*>(window)->text();
                    Accept(window);
                },
                Reject});
        QCOMPARE(LogFileDialog::Ask(proposed, false), std::nullopt);
        QCOMPARE(warning, proposed + QStringLiteral(" is read-only.\nPlease choose another file name."));
    }

private:
    // emplace in init destroys the previous directory, which removes it, before making a new one.
    std::optional<QTemporaryDir> FDir;
};

QTEST_MAIN(TestLogFileDialog)
#include "tst_logfiledialog.moc"
