#pragma once

#include <QApplication>

#include <functional>

// The programs' application object: an exception that leaves an event
// handler is shown in an error box and the program keeps running.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Shows one error to the operator; a message box unless replaced.
    std::function<void(const QString& message)> OnShowError;
};
