/*
 * Puts a dial-up call behind the serial transport's interface. SetOpen dials or hangs up through
 * THayesModem, whose callbacks move FLineState from closed to initializing to open and back,
 * reporting each step. Received bytes pass through the modem's Take first, so only the call's data
 * reaches the serial transport's PortData.
 */
#include "ModemTransport.h"

#include "ConnectionLog.h"
#include "Translation.h"

TModemTransport::TModemTransport(QObject* parent)
    : TSerialTransport(parent)
{
    // The modem opens the port; its data must reach us from the start.
    Subscribe();
}

TModemTransport::~TModemTransport()
{
    Shutdown();
    FModem.reset();
}

void TModemTransport::SetModem(const QString& name)
{
    // Hangs up any call of the previous modem before it is replaced.
    SetOpen(false);
    FModem = std::make_unique<THayesModem>(Port(), name);
    FModem->OnConnected = [this] { Connected(); };
    FModem->OnFailed = [this](const QString& reason) { Failed(reason); };
    FModem->OnDisconnected = [this] { Disconnected(); };
}

void TModemTransport::SetOpen(bool open)
{
    if (!FModem)
        return;
    if (open && FLineState == tsClosed) {
        // Report the attempt before dialling: a failure may come at once.
        SetCloseReason({});
        FLineState = tsInitializing;
        DoStateChange(ttInitializing);
        FModem->Dial(PhoneNumber);
    } else if (!open && FLineState != tsClosed) {
        // The line is closed and reported before HangUp, so Failed and Disconnected ignore
        // whatever the modem reports afterwards.
        FLineState = tsClosed;
        Port().Flush();
        DoStateChange(ttClosed);
        FModem->HangUp();
    }
}

QString TModemTransport::GetDisplayName() const
{
    return Tr("Modem: %1, %2").arg(ModemName(), PhoneNumber);
}

QList<TPortChoice> TModemTransport::ListPorts()
{
    QList<TPortChoice> modems;
    for (const QString& name : THayesModem::LineNames())
        modems.append({name, 0});
    return modems;
}

void TModemTransport::PortData(const TCommBytes& bytes)
{
    if (!FModem)
        return;
    const TCommBytes data = FModem->Take(bytes);
    // After NO CARRIER the read's data is dropped, because Disconnected has already closed the
    // line before Take returns.
    if (!data.isEmpty() && FLineState == tsOpen)
        TSerialTransport::PortData(data);
}

void TModemTransport::LineError()
{
    if (FModem)
        FModem->LineLost();
    const TTransportState was = std::exchange(FLineState, tsClosed);
    ClearReceived();
    DoError();
    // A dial cut short reports ttFailed, and a live call reports ttClosed.
    if (was != tsClosed)
        DoStateChange(was == tsInitializing ? ttFailed : ttClosed);
}

void TModemTransport::Connected()
{
    FLineState = tsOpen;
    DoStateChange(ttOpened);
}

void TModemTransport::Failed(const QString& reason)
{
    if (FLineState != tsInitializing)
        return;
    SetCloseReason(reason);
    FLineState = tsClosed;
    DoStateChange(ttFailed);
}

void TModemTransport::Disconnected()
{
    if (FLineState == tsClosed)
        return;
    SetCloseReason(Tr("The modem lost the carrier."));
    FLineState = tsClosed;
    DoStateChange(ttClosed);
}
