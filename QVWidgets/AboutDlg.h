#pragma once

#include <QObject>
#include <QString>

class TAboutBox;
class QWidget;

// Shows the about box with the texts a program sets; fills in the user and
// the computer itself.
class TAboutBoxDlg : public QObject {
    Q_OBJECT
public:
    enum TPosition { poScreenCenter, poOwnerFormCenter };

    explicit TAboutBoxDlg(QWidget* owner);
    ~TAboutBoxDlg() override;

    QString ProductName;
    QString Version;
    QString Copyright;
    QString Comments;
    // The box's caption; empty gives "About " followed by the product name.
    QString WCaption;
    TPosition Position = poScreenCenter;

    // Shows the box modally; true when closed with OK.
    bool Execute();
    // Fills the form as Execute shows it.
    TAboutBox& Prepare();

private:
    QWidget* FOwner;
    TAboutBox* FForm;
};

QString CurrentUserName();
QString CurrentComputerName();
