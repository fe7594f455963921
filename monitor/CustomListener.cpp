#include "CustomListener.h"

#include "Connection.h"
#include "ConnectionClosedDialog.h"
#include "LinkHead.h"
#include "LinkHeadWindow.h"
#include "MessageForm.h"
#include "StatusNotice.h"
#include "Translation.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Closes the frame a window sits in, so frame and window go together.
void CloseInFrame(QWidget& window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        frame->close();
    else
        window.close();
}

// A box that tells something and lets the operator go on working; it goes
// when it is closed, or with owner.
TTntMessageForm* ShowMessage(QWidget& owner, const QString& text, TMsgDlgType type)
{
    TTntMessageForm* box = CreateMessageForm(text, type, mbOK).release();
    box->setParent(&owner, box->windowFlags());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
    return box;
}

} // namespace

CustomListener::CustomListener(TConnection& connection, QMdiArea& area, QMainWindow& owner, QString name)
    : FHead(connection), FReopener(connection), FArea(area), FOwner(owner), FName(std::move(name))
{
}

CustomListener::~CustomListener()
{
    if (FPendingForm)
        FPendingForm->deleteLater();
    if (FLostDialog)
        FLostDialog->deleteLater();
    if (FLogProblemBox)
        FLogProblemBox->deleteLater();
}

std::shared_ptr<CustomListener> CustomListener::Follow(TConnection& connection, QMdiArea& area, QMainWindow& owner,
                                                      const QString& name)
{
    auto listener = std::make_shared<CustomListener>(connection, area, owner, name);
    listener->FHead.onLogFailure = WhileAlive(listener, &CustomListener::LogFailed);
    listener->FHead.onLogRecovery = WhileAlive(listener, &CustomListener::ShowNotice);
    listener->FReopener.onFailed = WhileAlive(listener, &CustomListener::ReopenFailed);
    connection.AddConnectionListener(listener);
    return listener;
}

void CustomListener::ConnectionEvent(const TConnectionEvent& event)
{
    switch (event.Kind) {
    case ceSearching:
        // A link kept after its line closed searches without asking anyone to wait.
        if (!FHead.Head())
            ShowPending();
        break;
    case ceDeviceFound:
        DeviceFound(event);
        break;
    case ceDeviceLost:
        DeviceLost();
        break;
    case ceClosed:
        LineClosed(event.Reason);
        break;
    default:
        break;
    }
}

// Application-modal but without a nested event loop: the connection goes on
// reporting while the box is up, and a found head closes it.
void CustomListener::ShowPending()
{
    if (!FPendingForm) {
        FPendingForm = CreateMessageForm(Tr("Please wait while the connection is being established."), mtInformation,
                                         mbCancel)
                           .release();
        FPendingForm->setParent(&FOwner, FPendingForm->windowFlags());
        FPendingForm->setWindowTitle(Tr("Connection Pending"));
        FPendingForm->setWindowModality(Qt::ApplicationModal);
        QObject::connect(FPendingForm, &QDialog::finished, FPendingForm,
                         [weak = weak_from_this()](int result) {
                             if (const auto self = weak.lock())
                                 self->PendingFinished(result);
                         });
    }
    FPendingForm->show();
}

// The operator gave up: nothing was found, so the connection goes.
void CustomListener::PendingFinished(int result)
{
    if (result == mrCancel)
        CloseLink();
}

void CustomListener::DeviceFound(const TConnectionEvent& event)
{
    FReconnecting = false;
    FReopener.Stop();
    if (FPendingForm && FPendingForm->isVisible())
        FPendingForm->done(mrOk);
    else if (FLostDialog && FLostDialog->isVisible())
        FLostDialog->hide();
    FHead.DeviceFound(event, shared_from_this());
}

void CustomListener::DeviceLost()
{
    TConnection* connection = FHead.Connection();
    if (!FHead.Head())
        DropConnection();
    else if (connection && connection->GetActive())
        ShowLostDialog(QString());
}

// Only a line that closed by itself gets here: whoever closes it on purpose
// stops listening first.
void CustomListener::LineClosed(const QString& reason)
{
    if (!FHead.Head())
        NotConnected(reason);
    else if (FReconnecting)
        FReopener.Schedule(); // opened, but gone again before the head was found
    else
        ShowLostDialog(reason.isEmpty() ? Tr("The line was closed.") : Tr("The line was closed: %1").arg(reason));
}

// The line closed before any head was found, say a modem that could not be
// opened or a call that failed: the operator learns why, the connection goes.
void CustomListener::NotConnected(const QString& reason)
{
    if (FPendingForm && FPendingForm->isVisible())
        FPendingForm->done(mrAbort);
    const QString text = Tr("The connection could not be established.");
    ShowMessage(FOwner, reason.isEmpty() ? text : text + QLatin1Char('\n') + reason, mtError);
    DropConnection();
}

// No head was made: the connection goes once the broadcast that called
// here has returned, and this listener with it.
void CustomListener::DropConnection()
{
    const auto keepAlive = shared_from_this(); // the connection's list may hold the last reference
    if (TConnection* connection = FHead.Connection()) {
        connection->RemoveConnectionListener(this);
        connection->deleteLater();
    }
}

void CustomListener::ShowLostDialog(const QString& reason)
{
    if (!FLostDialog) {
        FLostDialog = new TConnectionClosedDialog(&FOwner);
        FLostDialog->setWindowTitle(Tr("Connection Lost"));
        FLostDialog->OnClose = [weak = weak_from_this()](QWidget&, TCloseAction& action) {
            if (const auto self = weak.lock())
                self->LostDialogClosing(action);
        };
    }
    FLostDialog->SetReason(reason);
    FLostDialog->show();
}

void CustomListener::LinkHeadEvent(const TLinkHeadEvent& event)
{
    if (!event.ChangesASignalPath())
        return;
    if (!FLinkWindow)
        OpenLinkWindow();
    FLinkWindow->SetLinkHead(FHead.Head());
    FHead.Head()->RemoveLinkHeadListener(this);
    FHead.LogBehindListeners();
}

void CustomListener::OpenLinkWindow()
{
    FLinkWindow = new TfrmFELinkhead;
    FLinkWindow->OnClose = [weak = weak_from_this()](QWidget& window, TCloseAction& action) {
        if (const auto self = weak.lock())
            self->LinkWindowClosing(window, action);
        else
            action = caFree;
    };
    QMdiSubWindow* frame = FArea.addSubWindow(FLinkWindow);
    frame->resize(LinkWindowFrameSize(*frame));
    // Several links' windows are told apart by the names they were given.
    FLinkWindow->setWindowTitle(FName.isEmpty() ? Tr("FSO Link") : Tr("FSO Link") + QStringLiteral(" - ") + FName);
    FLinkWindow->show();
}

void CustomListener::LinkWindowClosing(QWidget& window, TCloseAction& action)
{
    window.setWindowTitle(Tr("Closing..."));
    window.showMinimized();
    CloseLink();
    action = caFree;
}

void CustomListener::LostDialogClosing(TCloseAction& action)
{
    if (FLostDialog->Tag() != TConnectionClosedDialog::tagClose) {
        // Reconnecting: a head that fell silent is searched for all along;
        // a line that closed is opened again.
        TConnection* connection = FHead.Connection();
        if (connection && !connection->GetActive()) {
            FReconnecting = true;
            FReopener.TryNow();
        }
        return;
    }
    action = caNone;
    CloseLink();
    if (FLinkWindow)
        CloseInFrame(*FLinkWindow); // its close handler frees it
}

void CustomListener::ShowNotice(const QString& text)
{
    ShowStatusNotice(FOwner, text);
    if (FLinkWindow)
        ShowStatusNotice(*FLinkWindow, text);
}

void CustomListener::ReopenFailed(const QString& reason)
{
    ShowNotice(Tr("The line could not be opened again: %1; trying again in %2 s")
                   .arg(reason)
                   .arg(TLineReopener::DelayMs / 1000));
}

void CustomListener::LogFailed(const QString& problem)
{
    ShowNotice(problem);
    if (FLogProblemTold)
        return;
    FLogProblemTold = true;
    FLogProblemBox = ShowMessage(FOwner, problem, mtWarning);
}

void CustomListener::CloseLink()
{
    const auto keepAlive = shared_from_this(); // the connection's list held the last reference
    FReopener.Stop();
    FReconnecting = false;
    if (FLostDialog)
        FLostDialog->hide();
    if (TLinkHead* head = FHead.Head())
        head->SetUpdateInterval(0);
    if (TConnection* connection = FHead.Connection())
        connection->RemoveConnectionListener(this);
    if (FLinkWindow)
        FLinkWindow->SetLinkHead(nullptr);
    FHead.Release();
}
