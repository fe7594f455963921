/*
 * Provides the download dialog, a stay-on-top, application-modal window. It shows the current
 * action, software and hardware versions, an abort lamp, remaining time, progress and status.
 * Begin resets these, centres and opens the dialog, and starts the TDownloadSequence. The setters,
 * question boxes and Trace form the display that sequence is given at construction, and Close ends
 * the dialog as accepted.
 */
#include "FormDL.h"

#include "Dialogs.h"
#include "FormDebug.h"
#include "LedBtn.h"
#include "Translation.h"
#include "Vendorize.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>

TFormDL::TFormDL(TDModule& link, TFormDebug& debug, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), Dialogs(TDialogs::Boxes(this)), FDebug(debug),
      FAction(new QLabel(Tr("Download ..."), this)), FSoftware(new QLabel(this)), FHardware(new QLabel(this)),
      FLamp(new TLedBtn(this)), FRestTime(new QLabel(QStringLiteral("00:00"), this)),
      FProgress(new QProgressBar(this)), FStatus(new QStatusBar(this)),
      FSequence(new TDownloadSequence(link, *this, this))
{
    setObjectName(QStringLiteral("FormDL"));
    setWindowTitle(Tr("Download to %1 ...").arg(CurrentVendor().managerName));
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(250, 150);
    FAction->setObjectName(QStringLiteral("LbAction"));
    FSoftware->setObjectName(QStringLiteral("LbSW"));
    FHardware->setObjectName(QStringLiteral("LbHW"));
    FLamp->setObjectName(QStringLiteral("LBAbort"));
    FLamp->setToolTip(Tr("Abort download"));
    // The lamp starts gray.
    FLamp->SeTLedBtnColor(LedGray);
    FRestTime->setObjectName(QStringLiteral("LbRestTime"));
    // The remaining time stays hidden until SetRestTime shows it.
    FRestTime->hide();
    FProgress->setObjectName(QStringLiteral("PBar"));
    FProgress->setTextVisible(false);
    FStatus->setObjectName(QStringLiteral("SBar"));
    FStatus->setSizeGripEnabled(false);
    // Clicking the lamp aborts the running sequence.
    connect(FLamp, &TLedBtn::clicked, FSequence, &TDownloadSequence::Abort);

    // The lamp keeps to the right edge, the remaining time above the right
    // end of the progress bar.
    auto* layout = new QGridLayout(this);
    layout->addWidget(FAction, 0, 0);
    layout->addWidget(FLamp, 0, 1, Qt::AlignRight);
    layout->addWidget(new QLabel(Tr("Software Version"), this), 1, 0);
    layout->addWidget(FSoftware, 2, 0, 1, 2);
    layout->addWidget(new QLabel(Tr("Hardware Version"), this), 3, 0);
    layout->addWidget(FHardware, 4, 0, 1, 2);
    layout->addWidget(FRestTime, 5, 1, Qt::AlignRight);
    layout->addWidget(FProgress, 6, 0, 1, 2);
    layout->addWidget(FStatus, 7, 0, 1, 2);
    layout->setColumnStretch(0, 1);
}

void TFormDL::Begin(const QString& fileName, bool debug)
{
    if (debug)
        FDebug.show();
    FSoftware->clear();
    FHardware->clear();
    FProgress->setValue(0);
    FStatus->clearMessage();
    // Sized to fit the cleared contents, then centred on its screen's available area, so it opens
    // in the middle whatever its last size was.
    adjustSize();
    const QRect screenArea = screen()->availableGeometry();
    move(screenArea.center() - QPoint(width() / 2, height() / 2));
    // open returns at once, so Begin does not block and the sequence starts with the dialog
    // already showing.
    open();
    FSequence->Start(fileName);
}

void TFormDL::reject()
{
    // Escape or closing the window while the sequence runs aborts it instead. Only an idle dialog
    // closes as rejected.
    if (FSequence->Running())
        FSequence->Abort();
    else
        QDialog::reject();
}

void TFormDL::SetLamp(TLedBtnColor color)
{
    FLamp->SeTLedBtnColor(color);
}

void TFormDL::SetAction(const QString& text)
{
    FAction->setText(text);
}

void TFormDL::SetVersions(const QString& software, const QString& hardware)
{
    FSoftware->setText(software);
    FHardware->setText(hardware);
}

void TFormDL::SetProgress(int position, int maximum)
{
    // The maximum is set first, because QProgressBar ignores a value outside its current range.
    FProgress->setMaximum(maximum);
    FProgress->setValue(position);
}

void TFormDL::SetRestTime(const QString& text, bool visible)
{
    FRestTime->setText(text);
    FRestTime->setVisible(visible);
}

void TFormDL::SetStatus(const QString& text)
{
    FStatus->showMessage(text);
}

bool TFormDL::Confirm(const QString& question)
{
    // Questions and messages go through Dialogs, so a replaced TDialogs answers them without a
    // box.
    return Dialogs.Confirm(question);
}

void TFormDL::ShowError(const QString& text)
{
    Dialogs.Error(text);
}

void TFormDL::ShowInformation(const QString& text)
{
    Dialogs.Information(text);
}

void TFormDL::Trace(const QString& hexText)
{
    // Trace text goes to the debug window whether or not Begin showed it.
    FDebug.AddToDebugBox(hexText);
}

void TFormDL::Close()
{
    // Ends the dialog as accepted, unlike reject, which ends it as rejected.
    done(QDialog::Accepted);
}
