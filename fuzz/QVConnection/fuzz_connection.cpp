// Line bytes and pauses chosen by the fuzzer against a searching, polling or
// listening connection on the virtual clock.
#include "Connection.h"
#include "VirtualClock.h"

#include <algorithm>
#include <cstdint>

namespace {

// Transport whose state changes only through SetOpen and whose incoming bytes come only from
// Deliver; anything sent to it is dropped.
class TFuzzTransport : public TTransport {
public:
    TTransportState GetState() const override { return FState; }
    void SetOpen(bool open) override
    {
        FState = open ? tsOpen : tsClosed;
        DoStateChange(open ? ttOpened : ttClosed);
    }
    void SendBytes(const TCommBytes&) override {}
    QString GetDisplayName() const override { return QStringLiteral("fuzz"); }
    // Queues the bytes as received, then raises the data event so the connection reads them within
    // this call.
    void Deliver(const TCommBytes& bytes)
    {
        AddReceived(bytes);
        DoData();
    }

private:
    TTransportState FState = tsClosed;
};

// Takes every message, as a device does.
class TDrain : public IMessageListener {
public:
    explicit TDrain(TConnection& connection) : FConnection(connection) {}
    void MessageEvent(const TMessageEvent&) override
    {
        while (FConnection.HasMessage())
            FConnection.NextMessage();
    }

private:
    TConnection& FConnection;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    TVirtualClock clock;
    TTimeSource::SetCurrent(&clock);
    // The probe list outlives each input, so the one probe is registered only on the first run.
    if (TConnection::ProbeMessages().empty())
        TConnection::RegisterProbeMessage(std::make_unique<TCommMessage>(QByteArrayLiteral("\x04")));
    {
        auto owned = std::make_unique<TFuzzTransport>();
        TFuzzTransport* transport = owned.get();
        TGivenTransport chooser(std::move(owned));
        TConnection connection(chooser);
        connection.AddMessageListener(std::make_shared<TDrain>(connection));
        connection.SetActive(true);
        // The first byte sets a chunk length of 1 to 32, and each chunk is followed by one pause
        // byte, hence the step of chunk + 1; e.g. data[0] = 3 gives chunk 4: bytes 1 to 4 are
        // delivered, byte 5 advances the clock, and the next chunk starts at byte 6.
        const size_t chunk = 1 + data[0] % 32;
        for (size_t at = 1; at < size; at += chunk + 1) {
            const size_t length = std::min(chunk, size - at);
            transport->Deliver(TCommBytes(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length)));
            if (at + length < size)
                clock.Advance(data[at + length] * 10); // up to 2.55 s of silence
            if (connection.GetOpen() && !connection.CurrentFramer())
                __builtin_trap(); // found, yet no framer after the broadcast
        }
        // One send once the input is used up, on whatever state the connection reached.
        connection.Send(TCommMessage(QByteArrayLiteral("\x01")));
    }
    // The connection is gone by now, and the clock goes at return, so the time source must not
    // keep pointing at it.
    TTimeSource::SetCurrent(nullptr);
    return 0;
}
