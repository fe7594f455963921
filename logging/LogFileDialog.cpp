/*
 * Runs the modal save dialog over the active window until the operator cancels or picks a name
 * that is new or writable.
 */
#include "LogFileDialog.h"

#include "Translation.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

std::optional<QString> LogFileDialog::Ask(const QString& proposedName, bool confirmOverwrite)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dialog.selectFile(proposedName);
    // A read-only choice brings a warning, then the same dialog reopens for another choice.
    while (dialog.exec() == QDialog::Accepted) {
        const QString name = dialog.selectedFiles().value(0);
        const QFileInfo file(name);
        if (!file.exists() || file.isWritable())
            return name;
        QMessageBox::warning(&dialog, dialog.windowTitle(),
                             Tr("%1 is read-only.\nPlease choose another file name.").arg(name));
    }
    return std::nullopt;
}
