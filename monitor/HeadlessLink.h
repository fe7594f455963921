#pragma once

#include "ConnectedHead.h"
#include "ConnectionEvents.h"
#include "DeviceAlarms.h"
#include "LineReopener.h"
#include "LinkHeadEvents.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class TLinkHeadPresenter;

// One connection of the monitor running without windows: the head it finds
// is logged and its alarms evaluated exactly as with a window, and each
// connection event and each alarm change becomes one line of text. Nobody is
// there to reconnect by hand, so a line that closes (a cable pulled, a call
// dropped) is opened again every half minute until it stays open.
class THeadlessLink : public IConnectionListener,
                      public ILinkHeadListener,
                      public IAlarmListener,
                      public std::enable_shared_from_this<THeadlessLink> {
public:
    using TPrinter = std::function<void(const QString& line)>;
    static constexpr int ReopenDelayMs = TLineReopener::DelayMs;

    // name heads every line printed; complain prints the link's own
    // problems, such as a data file that cannot be written (print if unset).
    THeadlessLink(TConnection& connection, QString name, TPrinter print, TPrinter complain = {});
    ~THeadlessLink() override;

    // Registers a new link with the connection.
    static std::shared_ptr<THeadlessLink> Follow(TConnection& connection, const QString& name, TPrinter print,
                                                 TPrinter complain = {});

    void ConnectionEvent(const TConnectionEvent& event) override;
    // The first signal status starts the alarm evaluation, as it opens a
    // link window: until then the head has told nothing.
    void LinkHeadEvent(const TLinkHeadEvent& event) override;
    void AlarmStatusChanged(const TAlarmStatusChangedEvent& event) override;

    TLinkHead* LinkHead() const { return FHead.Head(); }
    void ReportTo(std::shared_ptr<TLinkMetrics> metrics) { FHead.SetMetrics(std::move(metrics)); }
    // Frees head and connection; the head's data file is closed.
    void Close();

private:
    void Print(const QString& text) const;
    void Complain(const QString& text) const;
    QString DescribeFound(const TConnectionEvent& event) const;

    TConnectedHead FHead;
    TLineReopener FReopener;
    std::unique_ptr<TLinkHeadPresenter> FPresenter;
    const QString FName;
    TPrinter FPrint;
    TPrinter FComplain;
    // The level and message last printed per alarm, to print changes only.
    QHash<QString, std::pair<quint8, QString>> FPrinted;
};
