#include "FormMain.h"

#include "AboutDlg.h"
#include "Translation.h"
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
    // The configurator loads no catalogues, so its texts stay English.
    QMenu* file = menuBar()->addMenu(Tr("&File"));
    file->addAction(Tr("&Exit"), this, &QWidget::close)->setObjectName(QStringLiteral("Exit1"));
    QMenu* help = menuBar()->addMenu(Tr("&Help"));
    help->addAction(Tr("&About"), this, [this] { FAbout->Execute(); })
        ->setObjectName(QStringLiteral("About1"));
}

void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version)
{
    const TVendorLoader& vendor = CurrentVendor();
    box.ProductName = vendor.managerPacName;
    box.Version = version.ProductVersion();
    box.Copyright = vendor.copyright;
    box.Comments = vendor.managerName + Tr(" Proxy Agent Configurator");
}
