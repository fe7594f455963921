#include "FormMain.h"

#include "AboutDlg.h"
#include "Vendorize.h"
#include "VerInfo.h"

#include <QApplication>
#include <QMenuBar>
#include <QStatusBar>

TFormMain::TFormMain(const TVerInfoRes& version, QWidget* parent)
    : QMainWindow(parent), FAbout(new TAboutBoxDlg(this))
{
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(Caption());
    QApplication::setApplicationDisplayName(Caption());
    setMinimumSize(387, 243);
    statusBar()->showMessage(CurrentVendor().managerPacName);
    CreateMenus();
    FillAboutBox(*FAbout, version);
}

QString TFormMain::Caption()
{
    return CurrentVendor().vendorName + QLatin1Char(' ') + CurrentVendor().managerPacName;
}

void TFormMain::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Exit"), this, &QWidget::close)->setObjectName(QStringLiteral("Exit1"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&About"), this, [this] { FAbout->Execute(); })
        ->setObjectName(QStringLiteral("About1"));
}

void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version)
{
    const TVendorLoader& vendor = CurrentVendor();
    box.ProductName = vendor.managerPacName;
    box.Version = version.ProductVersion();
    box.Copyright = vendor.copyright;
    box.Comments = vendor.managerName + QStringLiteral(" Proxy Agent Configurator");
}
