#pragma once

#include "LinkHead.h"
#include "LinkHeadView.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class TChartSeries;
class TPowerUnits;
class TTimer;

// Everything a link head window decides, without the window: it follows one
// link head, turns each status it reports into the view (colours, gauges,
// texts, the checked command), raises and clears the head's eleven alarms,
// keeps the one-day input power graph and carries out the six operation-mode
// commands. The monitor also runs it with no window at all, so that the
// alarms stay current where nothing is displayed.
//
// Public API:
// - SetLinkHead(head or null): attach (listens to the head, picks the power
//   units, sets the warning threshold by device class and refreshes
//   everything) or detach. The head is not owned; detach before freeing it.
// - View() and Changed(): what to show, and a signal after each change.
// - SetWarningThreshold(bars): moves the low input power threshold (0..10).
// - SetGraph(series or null): the series the graph points go to (not owned).
// - Execute(mode): an operation-mode command chosen by the operator;
//   OnConfirmInterruption answers whether a service interruption may go
//   ahead (unset: it may not).
class TLinkHeadPresenter : public QObject {
    Q_OBJECT
public:
    static constexpr int GraphIntervalMs = 60000;

    explicit TLinkHeadPresenter(QObject* parent = nullptr);
    ~TLinkHeadPresenter() override;

    void SetLinkHead(TLinkHead* linkHead);
    TLinkHead* LinkHead() const { return FLinkHead; }

    const TLinkHeadView& View() const { return FView; }

    void SetWarningThreshold(int bars);
    void SetGraph(TChartSeries* graph);
    const TTimer& GraphTimer() const { return *graphTimer; }

    void Execute(TOperationMode mode);
    std::function<bool()> OnConfirmInterruption;

Q_SIGNALS:
    void Changed();

private:
    class TListener;
    friend class TListener;

    // What the link head tells.
    void LinkHeadEvent(const TLinkHeadEvent& event);
    void ConnectionEvent(const TConnectionEvent& event);
    void IdentityChanged();

    void Detach();
    void RefreshEverything();
    // Emits Changed() when the view differs from the one last announced.
    void Publish();

    // Status displays.
    void ShowSignalPaths(int attribute);
    // A head whose line closed or that fell silent keeps its last readings:
    // they count only while it is up.
    bool IsCurrent(const TStatusType& reading) const;
    void ShowInputPower();
    void ShowInputPowerUnknown();
    void ShowOutputPower();
    void ShowTemperature();
    void ShowTemperatureColour();
    void ShowHeater();
    void ShowIdentification();
    void AddGraphPoint();

    // Operation modes.
    void ShowLoopback();
    void ShowTestMode();
    void EnableCommands();
    TModeButton PressedButton() const;
    bool InPlainNormalOperation() const;
    bool ConfirmInterruption();
    // Each true when it asked the link head for a mode.
    bool ExecuteNormalOperation();
    bool ExecuteLoopback(qint32 loopback);
    bool ExecuteTestMode(qint32 testMode);

    QPointer<TLinkHead> FLinkHead;
    std::shared_ptr<TListener> FListener;
    std::unique_ptr<TPowerUnits> FUnits;
    TChartSeries* FGraph = nullptr;
    TTimer* graphTimer; // child
    TLinkHeadView FView;
    TLinkHeadView FPublished;
    bool FPowerChanged = false;
    bool FUpdateChecks = true;
    // A head is attached once found; its connection's events tell from then on.
    bool FLinkUp = true;
};
