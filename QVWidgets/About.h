#pragma once

#include <QDialog>

class QLabel;

// The about box form: program icon, name, version, copyright, comments, and
// who is using which computer.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QLabel* UserName;
    QLabel* ComputerName;
};
