#include "MainWindow.h"

#include "AboutDlg.h"
#include "ChartForm.h"
#include "DataDirectory.h"
#include "Translation.h"
#include "VerInfo.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

TfrmMain::TfrmMain(const TVerInfoRes& version, QWidget* parent)
    : QMainWindow(parent), FMdiArea(new QMdiArea(this)), dlgAboutBox(new TAboutBoxDlg(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setCentralWidget(FMdiArea);
    setWindowTitle(Caption());
    QApplication::setApplicationDisplayName(Caption());
    statusBar();
    CreateMenus();

    dlgAboutBox->Position = TAboutBoxDlg::poOwnerFormCenter;
    FillAboutBox(*dlgAboutBox, version);
    resize(800, 600);
}

QString TfrmMain::Caption()
{
    return VendorTr("Corvane") + QLatin1Char(' ') + VendorTr("ZentrelPC");
}

void TfrmMain::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(Tr("&File"));
    file->setStatusTip(Tr("File related commands"));
    QAction* exit = file->addAction(Tr("E&xit"), this, &QWidget::close);
    exit->setObjectName(QStringLiteral("FileExit1"));
    exit->setStatusTip(Tr("Exit application"));

    QMenu* data = menuBar()->addMenu(Tr("&Data"));
    QAction* visualize = data->addAction(Tr("&Visualize..."), this, &TfrmMain::Visualize);
    visualize->setObjectName(QStringLiteral("DataVisualizeAction"));

    QMenu* help = menuBar()->addMenu(Tr("&Help"));
    help->setStatusTip(Tr("Help topics"));
    QAction* about = help->addAction(Tr("&About..."), this, [this] { dlgAboutBox->Execute(); });
    about->setObjectName(QStringLiteral("HelpAbout1"));
    about->setStatusTip(Tr("Displays program information, version number and copyright"));
}

void TfrmMain::Visualize()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, QString(), DataDirectory::Path(), Tr("Log Data (*.dat);;All files (*)"));
    if (!files.isEmpty())
        ShowPerformanceHistory(*FMdiArea, files);
}

void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version)
{
    const QString caption = TfrmMain::Caption();
    box.ProductName = caption;
    box.WCaption = Tr("About %1").arg(caption);
    box.Copyright = VendorTr("Copyright 2001-2026 Corvane Communications, Inc.");
    box.Version = Tr("Version %1").arg(version.FileVersion());
    const QStringList flags = version.Flags();
    box.Comments = flags.isEmpty() ? QString() : QStringLiteral("Flags: [%1]").arg(flags.join(QStringLiteral(", ")));
}
