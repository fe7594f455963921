/*
 * Catches exceptions thrown from event handlers and hands their messages to OnShowError instead of
 * letting them end the program.
 */
#include "Application.h"

#include "Exception.h"
#include "Translation.h"

#include <QMessageBox>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    OnShowError = [](const QString& message) {
        QMessageBox::critical(activeWindow(), applicationDisplayName(), message);
    };
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        // An Exception shows its own message. Other standard exceptions are wrapped in the
        // "Unexpected error" text. Anything else is not caught here.
        return QApplication::notify(receiver, event);
    } catch (const Exception& e) {
        OnShowError(e.Message());
    } catch (const std::exception& e) {
        OnShowError(Tr("Unexpected error: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    // Returned only after an error: the event counts as not handled.
    return false;
}
