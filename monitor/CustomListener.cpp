#include "CustomListener.h"

#include "Connection.h"
#include "ConnectionClosedDialog.h"
#include "LinkHead.h"
#include "LinkHeadWindow.h"
#include "MessageForm.h"
#include "Translation.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Room for all five tabs side by side.
const QSize LinkWindowSize(580, 560);

// Closes the frame a window sits in, so frame and window go together.
void CloseInFrame(QWidget& window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()))
        frame->close();
    else
        window.close();
}

} // namespace

CustomListener::CustomListener(TConnection& connection, QMdiArea& area, QWidget& owner)
    : FHead(connection), FArea(area), FOwner(owner)
{
}

CustomListener::~CustomListener()
{
    if (FPendingForm)
        FPendingForm->deleteLater();
    if (FLostDialog)
        FLostDialog->deleteLater();
}

std::shared_ptr<CustomListener> CustomListener::Follow(TConnection& connection, QMdiArea& area, QWidget& owner)
{
    auto listener = std::make_shared<CustomListener>(connection, area, owner);
    connection.AddConnectionListener(listener);
    return listener;
}

void CustomListener::ConnectionEvent(const TConnectionEvent& event)
{
    switch (event.Kind) {
    case ceSearching:
        ShowPending();
        break;
    case ceDeviceFound:
        DeviceFound(event);
        break;
    case ceDeviceLost:
        DeviceLost();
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
    if (result != mrCancel)
        return;
    const auto keepAlive = shared_from_this();
    if (TConnection* connection = FHead.Connection()) {
        connection->SetActive(false);
        if (!FHead.Head())
            connection->deleteLater();
    }
}

void CustomListener::DeviceFound(const TConnectionEvent& event)
{
    if (FPendingForm && FPendingForm->isVisible())
        FPendingForm->done(mrOk);
    else if (FLostDialog && FLostDialog->isVisible())
        FLostDialog->hide();
    if (FHead.DeviceFound(event))
        FHead.Head()->AddLinkHeadListener(shared_from_this());
}

void CustomListener::DeviceLost()
{
    TConnection* connection = FHead.Connection();
    if (!FHead.Head()) {
        // Freed once the broadcast that reported the loss has returned.
        if (connection)
            connection->deleteLater();
        return;
    }
    if (!connection || !connection->GetActive())
        return;
    if (!FLostDialog) {
        FLostDialog = new TConnectionClosedDialog(&FOwner);
        FLostDialog->setWindowTitle(Tr("Connection Lost"));
        FLostDialog->OnClose = [weak = weak_from_this()](QWidget&, TCloseAction& action) {
            if (const auto self = weak.lock())
                self->LostDialogClosing(action);
        };
    }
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
    frame->resize(frame->sizeHint().expandedTo(LinkWindowSize));
    FLinkWindow->setWindowTitle(Tr("FSO Link"));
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
    if (FLostDialog->Tag() != TConnectionClosedDialog::tagClose)
        return; // reconnecting: the connection keeps searching
    action = caNone;
    FLostDialog->hide();
    CloseLink();
    if (FLinkWindow)
        CloseInFrame(*FLinkWindow); // its close handler frees it
}

void CustomListener::CloseLink()
{
    const auto keepAlive = shared_from_this(); // the connection's list held the last reference
    if (TLinkHead* head = FHead.Head())
        head->SetUpdateInterval(0);
    if (TConnection* connection = FHead.Connection())
        connection->RemoveConnectionListener(this);
    if (FLinkWindow)
        FLinkWindow->SetLinkHead(nullptr);
    FHead.Release();
}
