/*
 * Fills the about box from the public text fields and shows it centred. It also reads the user and
 * computer names from the system.
 */
#include "AboutDlg.h"

#include "About.h"
#include "Translation.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

TAboutBoxDlg::TAboutBoxDlg(QWidget* owner)
    : QObject(owner), FOwner(owner), FForm(new TAboutBox(owner))
{
}

TAboutBoxDlg::~TAboutBoxDlg() = default;

TAboutBox& TAboutBoxDlg::Prepare()
{
    FForm->ProductName->setText(ProductName);
    FForm->Version->setText(Version);
    FForm->Copyright->setText(Copyright);
    FForm->Comments->setText(Comments);
    FForm->Comments->setVisible(!Comments.isEmpty());
    // An empty WCaption gives "About <product>", built from the translated pattern.
    FForm->setWindowTitle(WCaption.isEmpty() ? Tr("About %1").arg(ProductName) : WCaption);
    FForm->UserName->setText(CurrentUserName());
    FForm->ComputerName->setText(CurrentComputerName());
    FForm->ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    // Sized to the new texts before centring, so the centre uses the final size.
    FForm->adjustSize();
    // Uses the owner's window only when poOwnerFormCenter is chosen and an owner exists. Otherwise
    // it uses the screen's available area.
    const QRect area = Position == poOwnerFormCenter && FOwner ? FOwner->window()->frameGeometry()
                                                                : FForm->screen()->availableGeometry();
    // For example, an area centred at (960,540) and a 300×200 form, whose rect centre is (149,99),
    // put the top-left corner at (811,441).
    FForm->move(area.center() - FForm->rect().center());
    return *FForm;
}

bool TAboutBoxDlg::Execute()
{
    return Prepare().exec() == QDialog::Accepted;
}

QString CurrentUserName()
{
    // Uses the password entry of the real user id. When there is none, it falls back to the USER
    // environment variable.
    if (const passwd* entry = getpwuid(getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

QString CurrentComputerName()
{
    return QSysInfo::machineHostName();
}
