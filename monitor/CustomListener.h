#pragma once

#include "CloseAction.h"
#include "ConnectedHead.h"
#include "ConnectionClosedDialog.h"
#include "ConnectionEvents.h"
#include "LineReopener.h"
#include "LinkHeadEvents.h"
#include "LinkHeadWindow.h"
#include "MessageForm.h"

#include <QPointer>

#include <memory>

class QMainWindow;
class QMdiArea;

// Follows one connection of the main window: the pending box while the
// connection looks for a head, the head and its logger once one is found,
// the link window at the head's first signal status, the lost dialog when
// the head falls silent or its line closes, the line opened again when the
// operator keeps the link, and the teardown when the operator closes it.
// The connection's listener list keeps it; it goes with the connection.
class CustomListener : public IConnectionListener,
                       public ILinkHeadListener,
                       public std::enable_shared_from_this<CustomListener> {
public:
    // Link windows open in area; the boxes belong to owner, whose status
    // bar also tells of logging problems. A link given a name shows it in
    // its window's caption.
    CustomListener(TConnection& connection, QMdiArea& area, QMainWindow& owner, QString name = {});
    ~CustomListener() override;

    // Registers a new listener with the connection.
    static std::shared_ptr<CustomListener> Follow(TConnection& connection, QMdiArea& area, QMainWindow& owner,
                                                  const QString& name = {});

    void ConnectionEvent(const TConnectionEvent& event) override;
    void LinkHeadEvent(const TLinkHeadEvent& event) override;

    TTntMessageForm* PendingForm() const { return FPendingForm; }
    TfrmFELinkhead* LinkWindow() const { return FLinkWindow; }
    TLinkHead* LinkHead() const { return FHead.Head(); }
    void ReportTo(std::shared_ptr<TLinkMetrics> metrics) { FHead.SetMetrics(std::move(metrics)); }
    TConnectionClosedDialog* LostDialog() const { return FLostDialog; }

    // Takes the head from its window and frees head and connection; the
    // window stays for its owner to close. Also used at program end.
    void CloseLink();

private:
    void ShowPending();
    void PendingFinished(int result);
    void DeviceFound(const TConnectionEvent& event);
    void DeviceLost();
    void LineClosed(const QString& reason);
    void NotConnected(const QString& reason);
    void DropConnection();
    void ShowLostDialog(const QString& reason);
    void OpenLinkWindow();
    void LinkWindowClosing(QWidget& window, TCloseAction& action);
    void LostDialogClosing(TCloseAction& action);
    // Status bars of both windows, and the first problem also in a box.
    void ShowNotice(const QString& text);
    void LogFailed(const QString& problem);
    void ReopenFailed(const QString& reason);

    QPointer<TTntMessageForm> FPendingForm;
    QPointer<TfrmFELinkhead> FLinkWindow;
    TConnectedHead FHead;
    QPointer<TConnectionClosedDialog> FLostDialog;
    QPointer<TTntMessageForm> FLogProblemBox;
    TLineReopener FReopener;
    QMdiArea& FArea;
    QMainWindow& FOwner;
    const QString FName;
    // The operator kept a link whose line closed; no head found since.
    bool FReconnecting = false;
    bool FLogProblemTold = false;
};
