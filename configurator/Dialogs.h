#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The modal boxes and file dialogs of the configurator's windows, replaceable
// so that tests drive the windows without blocking.
struct TDialogs {
    std::function<void(const QString& text)> Error;
    std::function<void(const QString& text)> Information;
    // A question with the buttons Yes and Abort; true for Yes.
    std::function<bool(const QString& text)> Confirm;
    // A question with the buttons given, the last one for Escape; the index
    // of the button chosen.
    std::function<int(const QString& text, const QStringList& buttons)> Choose;
    // The chosen file, empty when the operator cancels. Filters are given
    // as "Config (*.cfg);;All files (*)".
    std::function<QString(const QString& title, const QString& filter, const QString& initial)> OpenFile;
    // Asks before creating a new file and before replacing one; a name
    // without an ending gets ".cfg".
    std::function<QString(const QString& title, const QString& filter, const QString& initial)> SaveFile;

    // Message boxes and file dialogs over the owner.
    static TDialogs Boxes(QWidget* owner);
};
