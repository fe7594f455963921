// What a modem answers while we dial, and the call's data after CONNECT,
// read by the dialer in chunks whose length the first byte sets. The modem
// is a pseudo-terminal that never answers by itself; timers run on the
// virtual clock.
#include "HayesModem.h"
#include "SerialPort.h"
#include "VirtualClock.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// The modem's end of the line, opened once for the whole run.
class TModemEnd {
public:
    TModemEnd() : FMaster(posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        Check(FMaster >= 0 && grantpt(FMaster) == 0 && unlockpt(FMaster) == 0);
        Device = QString::fromLocal8Bit(ptsname(FMaster));
    }
    // Our commands are not read by anyone: drop them so the line never fills.
    void Discard()
    {
        char buffer[256];
        while (read(FMaster, buffer, sizeof buffer) > 0) {
        }
    }

    QString Device;

private:
    const int FMaster;
};

// What the whole run shares: the application the serial port needs, and
// the modem's end of the line.
struct TRun {
    TRun() { QLoggingCategory::setFilterRules(QStringLiteral("zentrel.*=false")); } // a line per call is slow

    int argc = 1;
    char name[11] = "fuzz_modem";
    char* argv[2] = {name, nullptr};
    QCoreApplication application{argc, argv};
    TModemEnd modemEnd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TRun run;
    TModemEnd& modemEnd = run.modemEnd;
    if (size == 0)
        return 0;
    TVirtualClock clock;
    TTimeSource::SetCurrent(&clock);
    {
        TSerialPort port;
        THayesModem modem(port, modemEnd.Device);
        bool connected = false;
        int failures = 0;
        modem.OnConnected = [&] { connected = true; };
        modem.OnFailed = [&](const QString& reason) {
            Check(!reason.isEmpty());
            ++failures;
        };
        modem.Dial(QStringLiteral("555 1234"));
        Check(failures == 0); // the line opened
        const size_t chunk = 1 + data[0] % 32;
        for (size_t at = 1; at < size; at += chunk) {
            const QByteArray bytes(reinterpret_cast<const char*>(data + at),
                                   static_cast<qsizetype>(std::min(chunk, size - at)));
            const bool wasConnected = modem.Connected();
            const QByteArray callData = modem.Take(bytes);
            // No call data before CONNECT, and none made up.
            Check(callData.isEmpty() || (connected && bytes.endsWith(callData)));
            Check(!wasConnected || callData == bytes || !modem.Connected());
        }
        // A dialling attempt ends at most once, and never both ways.
        Check(failures <= 1 && !(connected && failures > 0));
    }
    TTimeSource::SetCurrent(nullptr);
    modemEnd.Discard();
    return 0;
}
