/*
 * Builds the default TDialogs. Each function opens a modal Qt message box or file dialog over the
 * owner, titled with the application's display name for the boxes.
 */
#include "Dialogs.h"

#include "Translation.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

TDialogs TDialogs::Boxes(QWidget* owner)
{
    TDialogs dialogs;
    dialogs.Error = [owner](const QString& text) {
        QMessageBox::critical(owner, QApplication::applicationDisplayName(), text);
    };
    dialogs.Information = [owner](const QString& text) {
        QMessageBox::information(owner, QApplication::applicationDisplayName(), text);
    };
    dialogs.Confirm = [owner](const QString& text) {
        // Yes gives true; Abort or closing the box gives false.
        return QMessageBox::question(owner, QApplication::applicationDisplayName(), text,
                                     QMessageBox::Yes | QMessageBox::Abort)
            == QMessageBox::Yes;
    };
    dialogs.Choose = [owner](const QString& text, const QStringList& buttons) {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                        owner);
        QList<QAbstractButton*> added;
        for (const QString& caption : buttons)
            added << box.addButton(caption, QMessageBox::ActionRole);
        // The first button given is the default, and the last one answers Escape.
        box.setDefaultButton(qobject_cast<QPushButton*>(added.first()));
        box.setEscapeButton(added.last());
        box.exec();
        // The clicked button is mapped back to its position in buttons; a button not in the list
        // gives -1.
        return static_cast<int>(added.indexOf(box.clickedButton()));
    };
    dialogs.OpenFile = [owner](const QString& title, const QString& filter, const QString& initial) {
        return QFileDialog::getOpenFileName(owner, title, initial, filter);
    };
    dialogs.SaveFile = [owner](const QString& title, const QString& filter, const QString& initial) {
        QFileDialog dialog(owner, title, initial, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name chosen without an ending gets .cfg appended by the dialog.
        dialog.setDefaultSuffix(QStringLiteral("cfg"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString file = dialog.selectedFiles().constFirst();
        // An existing file is returned without a further question here; replacing it is left to
        // the save dialog's own overwrite question.
        if (QFileInfo::exists(file))
            return file;
        const auto answer = QMessageBox::question(
            owner, title, Tr("%1 does not exist.\nCreate the file?").arg(QFileInfo(file).fileName()));
        // A new name is returned only if the operator agrees to create it. No gives an empty name,
        // as cancelling does.
        return answer == QMessageBox::Yes ? file : QString();
    };
    return dialogs;
}
