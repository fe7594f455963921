#include "BasicFramer.h"
#include "Connection.h"
#include "HeadProbes.h"
#include "ScriptedTransport.h"
#include "VirtualClock.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// The connection events the head hears, by kind.
class TConnectionKinds : public IConnectionListener {
public:
    void ConnectionEvent(const TConnectionEvent& event) override { kinds << event.Kind; }
    QList<quint8> kinds;
};

} // namespace

// Heads that talk by themselves, on a connection over a played line: they
// are followed whenever they talk, however long they paused, whether the
// connection kept them through the pause or lost and found them again.
class TestListeningHeads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TTimeSource::SetCurrent(&clock); }
    void cleanup() { TTimeSource::SetCurrent(nullptr); }

    void pausedHead_isFollowedAgainAtItsNextFrame_data()
    {
        QTest::addColumn<QByteArray>("identity"); // leads each frame; none for the 20
        QTest::addColumn<int>("silenceMs");
        QTest::addColumn<bool>("lost");
        const std::pair<const char*, QByteArray> models[] = {{"622", QByteArrayLiteral("Ziz622-1")}, {"20", {}}};
        for (const auto& [model, identity] : models) {
            const auto row = [&](int silenceMs, bool lost) {
                QTest::addRow("%s quiet %d ms", model, silenceMs) << identity << silenceMs << lost;
            };
            row(1300, false); // within the first wait, the request went again
            row(2500, false); // just after the listening cycle gave up
            row(3000, false);
            row(5900, false); // the connection still keeps it
            row(6100, true);  // lost after 6 s, found again by the frame
        }
    }
    void pausedHead_isFollowedAgainAtItsNextFrame()
    {
        QFETCH(QByteArray, identity);
        QFETCH(int, silenceMs);
        QFETCH(bool, lost);
        auto* line = new TScriptedTransport;
        TGivenTransport chooser{std::unique_ptr<TTransport>(line)};
        TConnection connection(chooser);
        TLinkHead head;
        auto events = std::make_shared<TEventLog>();
        auto connectionKinds = std::make_shared<TConnectionKinds>();
        head.AddLinkHeadListener(events);
        head.AddConnectionListener(connectionKinds);
        head.SetConnection(&connection);
        head.Activate();
        TBasicFramer framer;
        const auto talk = [&](char status, char power) {
            const QByteArray lead = identity.isEmpty() ? QByteArray() : identity + '\0';
            line->Deliver(framer.Frame(TCommMessage(lead + status + power)));
        };

        for (int second = 0; second < 4; ++second) {
            talk(0x03, 0x50);
            clock.Advance(1000);
        }
        QVERIFY(head.GetFreeSpaceReceive().Is(TSignalStatus::DataSignal));
        clock.Advance(silenceMs - 1000);
        events->events.clear();

        // The free-space signal is gone and the power changed: one frame tells both.
        talk(0x02, 0x60);
        QVERIFY2(events->events.filter(QRegularExpression(QStringLiteral("\\b13$"))).size() == 1,
                 qPrintable(events->events.join(QLatin1Char('|'))));
        QVERIFY(head.GetFreeSpaceReceive().Is(TSignalStatus::UnknownSignal));
        QCOMPARE(head.GetInputPower().GetInteger(), 0x60);
        QCOMPARE(connectionKinds->kinds.contains(ceDeviceLost), lost);
        QCOMPARE(connectionKinds->kinds.last(), quint8(ceDeviceFound));

        // And it goes on being followed.
        clock.Advance(1000);
        talk(0x03, 0x61);
        QVERIFY(head.GetFreeSpaceReceive().Is(TSignalStatus::DataSignal));
        QVERIFY(events->events.last().startsWith(QLatin1String("2 ")));
        head.SetConnection(nullptr);
    }

private:
    TVirtualClock clock;
};

QTEST_GUILESS_MAIN(TestListeningHeads)
#include "tst_listeningheads.moc"
