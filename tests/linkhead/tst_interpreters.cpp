/*
 * Table-driven tests of the message interpreters. Each decode row picks an interpreter family and
 * feeds hex messages one at a time to a head of unknown model through TDecodingHead. It then
 * checks the status texts and the events announced for the last message only. Further tests check
 * the time stamp, an unsolicited reply arriving during a running cycle, the Accept and Interpret
 * results per family, the request each kind builds, and the probe registration. MakeInterpreter
 * maps a family string to an interpreter type, and any unknown string gives the default
 * interpreter.
 */
#include "HeadProbes.h"
#include "MessageCycle.h"
#include "MessageInterpreters.h"

#include <QTest>

namespace {

QString Text16(const char* text)
{
    QByteArray field(text);
    // resize pads with spaces to exactly 16 bytes and cuts a longer text. "SIM155 V4.16.2" has 14
    // characters, so it gains two spaces, and the expected firmware text keeps them.
    field.resize(16, ' ');
    return THexBin::BinToHex(field);
}

// "84", firmware version, serial number: 16 characters each.
QString Identity(const char* firmware, const char* serial)
{
    // The result is a one-byte reply code followed by two 16-byte text fields, 33 bytes in all.
    return QStringLiteral("84 ") + Text16(firmware) + QLatin1Char(' ') + Text16(serial);
}

std::unique_ptr<TMessageInterpreter> MakeInterpreter(const QString& family, TLinkHead* head)
{
    if (family == QLatin1String("future"))
        return std::make_unique<TFutureMessageInterpreter>(head);
    if (family == QLatin1String("622"))
        return std::make_unique<T622MessageInterpreter>(head);
    if (family == QLatin1String("20"))
        return std::make_unique<T20MessageInterpreter>(head);
    return std::make_unique<TDefaultMessageInterpreter>(head);
}

// A link head of unknown model decoding with the interpreter under test.
// Each message is fed to a fresh one-step cycle that any message ends, so
// the attributes of every message are announced on their own.
class TDecodingHead {
public:
    explicit TDecodingHead(const QString& family) : log(std::make_shared<TEventLog>())
    {
        // The interpreter is given this head's address and then installed into the same head, so
        // decoded statuses land on it.
        head.SetInterpreter(MakeInterpreter(family, &head));
        // The log is registered before any message, so it sees every announcement.
        head.AddLinkHeadListener(log);
    }

    // The events the message caused.
    QStringList Feed(const QString& hex)
    {
        TMessageCycle* cycle = head.GetCycle();
        // Clearing the cycle and adding one step with an empty request and reply, then activating
        // it, gives the one-step cycle that the next message ends. This is why the 82 and 8D rows
        // expect two events: one announced at once and one when the cycle ends.
        cycle->Clear();
        cycle->Add(TCommBytes(), TCommBytes());
        cycle->SetActive(true);
        // Only the events of this message are returned. Statuses from earlier messages stay on the
        // head, so later messages are compared against them.
        log->events.clear();
        // Interpret's return value is ignored here; results_andAcceptance checks it.
        head.GetInterpreter()->Interpret(TCommMessage(Bytes(hex)));
        return log->events;
    }

    TLinkHead head;
    std::shared_ptr<TEventLog> log;
};

} // namespace

// The three decoding interpreters: every reply code of the 155 protocol and
// the basic layouts, short messages, and what each message announces.
class TestInterpreters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In lastEvents, {""} means one event with no attribute set, while {} means no event at all.
    // An empty expected list checks no status.
    void decode_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("lastEvents"); // of the last message: at once, then by the cycle

        // The lambda copies each row's values into the columns in the order they were declared.
        const auto row = [](const char* name, const char* family, QStringList messages, QStringList expected,
                            QStringList events) {
            QTest::newRow(name) << QString::fromLatin1(family) << messages << expected << events;
        };
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        // Reply 81: auxiliary switch, heater, output power, temperature.
        row("81 flags and temperature", "future", {s("81 00 10 18 00 00 00 00 2A")},
            {s("aux=On"), s("heater=On"), s("output=High Power"), s("temperature=42")}, {s("6 7 12 14")});
        row("81 flags clear", "future", {s("81 00 00 00 00 00 00 00 2A")},
            {s("aux=Off"), s("heater=Off"), s("output=Low Power")}, {s("6 7 12 14")});
        // 0x14 is 20 and 0x78 is 120. The second reading turns the temperature to Not Available
        // and marks only attribute 6, the one temperature changes in these rows.
        row("81 temperature 120 is no reading", "future",
            {s("81 00 00 00 00 00 00 00 14"), s("81 00 00 00 00 00 00 00 78")}, {s("temperature=Not Available")},
            {s("6")});
        // After a missing reading, 20 counts as a change again, so attribute 6 is marked once
        // more.
        row("81 the old temperature comes back", "future",
            {s("81 00 00 00 00 00 00 00 14"), s("81 00 00 00 00 00 00 00 78"), s("81 00 00 00 00 00 00 00 14")},
            {s("temperature=20")}, {s("6")});
        // The repeated reading changes nothing. The cycle still ends and announces an event with
        // no attribute, hence {""}.
        row("81 same temperature marks nothing", "future",
            {s("81 00 00 00 00 00 00 00 14"), s("81 00 00 00 00 00 00 00 14")}, {s("temperature=20")}, {s("")});
        // A three-byte 81 yields only the auxiliary switch, attribute 14. Heater and temperature
        // stay Not Available because their bytes are absent.
        row("81 short: only the bytes there", "future", {s("81 00 10")},
            {s("aux=On"), s("heater=Not Available"), s("temperature=Not Available")}, {s("14")});
        // Reply 82: the loopback a command set, announced at once as well.
        row("82 far side changing", "future", {s("82 03 01")}, {s("loopback=Loopback Transition")},
            {s("11"), s("11")});
        // Each 82 row expects "11" twice: once announced by the interpreter at once, and once in
        // the event that ends the cycle.
        row("82 local air on", "future", {s("82 01 02")}, {s("loopback=Local Air Loopback")}, {s("11"), s("11")});
        row("82 fiber on", "future", {s("82 02 02")}, {s("loopback=Local Loopback")}, {s("11"), s("11")});
        row("82 far side on", "future", {s("82 03 02")}, {s("loopback=Remote Loopback")}, {s("11"), s("11")});
        row("82 off", "future", {s("82 02 03")}, {s("loopback=Data Passthrough")}, {s("11"), s("11")});
        // The second and third messages carry values that are not mapped, so the loopback stays
        // Local Loopback. No immediate event is made, and the cycle's event is empty.
        row("82 other values leave it", "future", {s("82 02 02"), s("82 02 01"), s("82 02 07")},
            {s("loopback=Local Loopback")}, {s("")});
        // A two-byte 82 is too short to read. The loopback stays unavailable and only the empty
        // cycle event is logged.
        row("82 short", "future", {s("82 02")}, {s("loopback=Not Available")}, {s("")});
        // Reply 84: firmware version and serial number.
        row("84 identity", "future", {Identity("SIM155 V4.16.2", "1234567")},
            {s("firmware=SIM155 V4.16.2  "), s("serial=1234567         ")}, {s("1 15")});
        // Only the firmware changes, so only attribute 15 is marked. The unchanged serial,
        // attribute 1 in the row above, is not.
        row("84 new version, same serial", "future",
            {Identity("SIM155 V4.16.2", "1234567"), Identity("SIM155 V4.20.1", "1234567")},
            {s("firmware=SIM155 V4.20.1  ")}, {s("15")});
        row("84 unchanged", "future", {Identity("A", "B"), Identity("A", "B")}, {}, {s("")});
        // A short 84 takes the version from the bytes present, without padding. The serial, whose
        // field is absent, stays Not Available.
        row("84 short: the version as far as it goes", "future", {s("84 41 42")},
            {s("firmware=AB"), s("serial=Not Available")}, {s("15")});
        // Reply 88: power reading and what both transmitters send.
        row("88 copies fiber receive, not available included", "future",
            {s("88 50 00 00 00 00 00 03 00"), s("88 50 00 00 00 00 00 00 00")},
            {s("fsTx=Not Available"), s("power=80")}, {s("3")});
        // The 8D sets the receivers first. The 88 then copies fiber receive into free-space
        // transmit (Data Signal) and sets fiber transmit from its own code bytes. Attributes 3, 5
        // and 13 are marked.
        row("88 copies and no signal", "future", {s("8D 00 00 00"), s("88 64 00 00 00 00 00 02 01")},
            {s("fsTx=Data Signal"), s("fiberTx=No Signal"), s("power=100")}, {s("3 5 13")});
        // Different code bytes turn the copied signal into Test Signal instead.
        row("88 fiber loops back, test pattern out", "future", {s("8D 01 00 00"), s("88 64 00 00 00 00 00 03 02")},
            {s("fsTx=Test Signal"), s("fiberTx=No Signal")}, {s("3 5 13")});
        // Unknown codes leave both transmit statuses as they were, Not Available on a fresh head.
        // Only attribute 13, the power, is marked.
        row("88 unknown codes leave the transmitters", "future", {s("88 64 00 00 00 00 00 07 09")},
            {s("fsTx=Not Available"), s("fiberTx=Not Available")}, {s("13")});
        // The 8E sets 148 as the maximum. A later reading of 160 shows the overload text with both
        // numbers, and the 8D in between does not clear it.
        row("88 keeps the overload", "future",
            {s("8E 00 00 05 00 94"), s("8D 08 00 00"), s("88 A0 00 00 00 00 00 00 00")},
            {s("power=Overloaded: 160/148"), s("fsTx=Data Signal")}, {s("3 5 13")});
        // The very first reading is shown even when it is 0, marking attribute 13.
        row("88 first reading 0 is shown", "future", {s("88 00")}, {s("power=0")}, {s("13")});
        // Replies 89, 8A, 8B: version texts.
        row("89 up to the zero byte", "future", {s("89 41 42 00 43")}, {s("build=AB")}, {s("17")});
        // The 8A text is capped at five characters even when more bytes follow.
        row("8A five characters at most", "future", {s("8A 41 42 43 44 45 46")}, {s("auxText=ABCDE")},
            {s("16")});
        row("8A up to the zero byte", "future", {s("8A 41 00 43")}, {s("auxText=A")}, {s("16")});
        // In this row the 8B text runs to the end of the message, with no limit or zero byte
        // applied.
        row("8B to the end", "future", {s("8B 52 30 37")}, {s("flash=R07")}, {s("18")});
        // Reply 8D: loopback, test mode, test results, receivers, overload.
        row("8D transition and test pattern", "future", {s("8D 00 00 41")},
            {s("loopback=Loopback Transition"), s("testMode=Test Mode"), s("systemTest=Not Testing"),
             s("cable=Not Testing"), s("fsRx=Data Signal"), s("fiberRx=Data Signal"), s("power=Not Available")},
            {s("11"), s("2 4 8 9 10 11")});
        // The first event is the immediate loopback event (11). The cycle's event then marks 2 4 8
        // 9 10 11, one for each of the six statuses that 8D sets here.
        row("8D cable test passed", "future", {s("8D 02 00 05")},
            {s("loopback=Local Loopback"), s("testMode=Cable Test Mode"), s("cable=Test Passed"),
             s("systemTest=Not Testing"), s("fiberRx=Test Signal")},
            {s("11"), s("2 4 8 9 10 11")});
        // Only the second byte differs from the row above. It flips the cable test to Test Failed
        // and fiber receive to No Signal.
        row("8D cable test failed", "future", {s("8D 01 00 05")},
            {s("cable=Test Failed"), s("fiberRx=No Signal")}, {s("11"), s("2 4 8 9 10 11")});
        row("8D active system test passed", "future", {s("8D 10 00 21")},
            {s("loopback=Remote Loopback"), s("testMode=Active System Test Mode"), s("systemTest=Test Passed"),
             s("fsRx=Test Signal")},
            {s("11"), s("2 4 8 9 10 11")});
        row("8D active system test failed", "future", {s("8D 00 00 21")}, {s("systemTest=Test Failed")},
            {s("11"), s("2 4 8 9 10 11")});
        // A fiber test bit seen outside cable test mode gives Unknown Signal rather than Test
        // Signal.
        row("8D fiber test bit outside cable test", "future", {s("8D 02 00 00")},
            {s("fiberRx=Unknown Signal"), s("loopback=Data Passthrough"), s("testMode=Data Mode")},
            {s("11"), s("2 4 8 9 10 11")});
        // An 8D can report the overload too. With no reading yet, the power text becomes "0/10",
        // where 10 is the maximum in force before any 8E, and attribute 13 joins the cycle's
        // event.
        row("8D local air, no air signal", "future", {s("8D 0C 00 10")},
            {s("loopback=Local Air Loopback"), s("fsRx=No Signal"), s("power=Overloaded: 0/10")},
            {s("11"), s("2 4 8 9 10 11 13")});
        // The repeated 8D changes no mode, so there is no immediate event and the cycle's event is
        // empty.
        row("8D same modes again announce nothing at once", "future", {s("8D 00 00 04"), s("8D 00 00 04")},
            {s("loopback=Local Loopback")}, {s("")});
        // A two-byte 8D carries only the receiver byte. Attributes 2 and 4 are marked, loopback
        // and test mode stay unavailable, and no immediate event is made.
        row("8D short: only the receivers", "future", {s("8D 04")},
            {s("fsRx=No Signal"), s("loopback=Not Available"), s("testMode=Not Available")}, {s("2 4")});
        // Reply 8E: bounds of the power reading.
        row("8E raises readings below the minimum", "future", {s("8E 00 00 14 00 C8"), s("88 05")},
            {s("power=20")}, {s("13")});
        // A range whose minimum exceeds its maximum is dropped. Nothing changes and the cycle's
        // event is empty.
        row("8E inverted range is ignored", "future", {s("8E 00 00 C8 00 14")}, {}, {s("")});
        // A minimum given alone is still applied, so a later reading of 1 shows as 4.
        row("8E short: the minimum alone", "future", {s("8E 00 00 04"), s("88 01")}, {s("power=4")}, {s("13")});
        // An unknown reply changes no status. It still ends the one-step cycle, which announces
        // nothing.
        row("unknown reply is only offered to the cycle", "future", {s("99 01 02")}, {}, {s("")});
        // An empty message likewise ends the cycle with an empty event.
        row("empty message", "future", {s("")}, {}, {s("")});
        // The 622's basic messages: [80] status power.
        row("622 80 03 50", "622", {s("80 03 50")},
            {s("power=80"), s("fiberRx=Data Signal"), s("fsTx=Data Signal"), s("fsRx=Data Signal"),
             s("fiberTx=Data Signal")},
            {s("2 3 4 5 13")});
        // The leading 80 is optional: here the first byte is already the status and the second the
        // power (0x20, shown as 32).
        row("622 status without 80", "622", {s("01 20")},
            {s("power=32"), s("fsRx=Data Signal"), s("fiberTx=Data Signal"), s("fiberRx=No Signal"),
             s("fsTx=Idle Signal")},
            {s("2 3 4 5 13")});
        row("622 no air signal", "622", {s("00 20")}, {s("fsRx=Unknown Signal"), s("fiberTx=Unknown Signal")},
            {s("2 3 4 5 13")});
        // The overload text shows the reading 149 together with the maximum 10.
        row("622 overload", "622", {s("0B 95")}, {s("power=Overloaded: 149/10")}, {s("2 3 4 5 13")});
        // Only the power changes between these two messages, so only attribute 13 is marked.
        row("622 unchanged signals are not marked", "622", {s("03 50"), s("03 51")}, {}, {s("13")});
        // A reading without the overload bit ends the overload and shows the plain value 81.
        row("622 overload ends", "622", {s("0B 51"), s("03 51")}, {s("power=81")}, {s("13")});
        // A single byte is refused. No status changes and no event is logged, because the cycle is
        // not ended.
        row("622 one byte is not read", "622", {s("03")}, {s("power=Not Available"), s("fsRx=Not Available")},
            {});
        // The status byte is decoded but the power is missing, so attribute 13 is left out.
        row("622 80 and status only", "622", {s("80 03")}, {s("power=Not Available"), s("fsRx=Data Signal")},
            {s("2 3 4 5")});
        // The 20's messages add the test mode flag and never overload.
        row("20 test mode", "20", {s("0F 40")},
            {s("testMode=Test Mode"), s("fiberRx=Data Signal"), s("fsTx=Test Signal"), s("fsRx=Data Signal"),
             s("fiberTx=Data Signal"), s("power=64")},
            {s("2 3 4 5 8 13")});
        // Unlike the 622, the 20 also marks attribute 8, its test mode.
        row("20 data mode", "20", {s("05 40")},
            {s("testMode=Data Mode"), s("fiberRx=Data Signal"), s("fsTx=No Signal")}, {s("2 3 4 5 8 13")});
        row("20 test mode, nothing in", "20", {s("08 00")},
            {s("testMode=Test Mode"), s("fiberRx=No Signal"), s("fsTx=Unknown Signal"), s("fsRx=Unknown Signal")},
            {s("2 3 4 5 8 13")});
        // The byte pair that overloads the 622 is a plain reading of 149 on the 20.
        row("20 overload bit is no overload", "20", {s("0B 95")}, {s("power=149")}, {s("2 3 4 5 8 13")});
        // The 20 accepts an empty message. It ends the cycle with nothing marked, and test mode
        // stays unavailable.
        row("20 empty message is offered", "20", {s("")}, {s("testMode=Not Available")}, {s("")});
        // The default interpreter decodes nothing here and no event at all is logged.
        row("default decodes nothing", "default", {s("8D 00 00 04")}, {s("loopback=Not Available")}, {});
    }
    // Statuses accumulate over all messages of a row, but only the events of the last message are
    // compared. Missing returning an empty list means every expected entry is present; other
    // entries are not checked.
    void decode()
    {
        QFETCH(QString, family);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, lastEvents);
        // Each row gets a fresh head, so no row's statuses leak into another.
        TDecodingHead decoding(family);
        QStringList events;
        for (const QString& message : messages)
            events = decoding.Feed(message);
        QCOMPARE(Missing(decoding.head, expected), QStringList());
        QCOMPARE(events, lastEvents);
    }

    // Interpret copies the message's time stamp into the head.
    void interpret_stampsTheLinkHead()
    {
        TDecodingHead decoding(QStringLiteral("future"));
        const TCommMessage message(Bytes(QStringLiteral("81")));
        decoding.head.GetInterpreter()->Interpret(message);
        QCOMPARE(decoding.head.GetLastUpdate(), message.TimeStamp);
        // Checking that the stamp is not a default one keeps the comparison above from passing on
        // two empty values.
        QVERIFY(decoding.head.GetLastUpdate() != TTimeStamp());
    }

    // The cycle has one step, whose request is 0D and whose reply is 8D. So the 82 and 81 arrive
    // as unsolicited replies.
    void unsolicitedReply_updatesStatuses_butOnlyItsLoopbackIsAnnounced()
    {
        TDecodingHead decoding(QStringLiteral("future"));
        TMessageCycle* cycle = decoding.head.GetCycle();
        cycle->Add(Bytes(QStringLiteral("0D")), Bytes(QStringLiteral("8D")));
        cycle->SetActive(true);
        const auto interpret = [&](const char* hex) {
            decoding.head.GetInterpreter()->Interpret(TCommMessage(Bytes(QString::fromLatin1(hex))));
        };
        interpret("82 02 02");
        interpret("81 00 00 08");
        // So far only the immediate loopback event is logged. The heater change from the 81 is
        // stored, as checked next, but not announced.
        QCOMPARE(decoding.log->events, QStringList(QStringLiteral("11")));
        QCOMPARE(Missing(decoding.head, {QStringLiteral("loopback=Local Loopback"), QStringLiteral("heater=On")}),
                 QStringList());
        interpret("8D 00 00 04");
        // The 8D ends the cycle. Its event lacks 11 because the loopback it reports equals the one
        // the 82 already set, and it holds nothing from the 81.
        QCOMPARE(decoding.log->events, QStringList({QStringLiteral("11"), QStringLiteral("2 4 8 9 10")}));
    }

    // Rows: the default and future interpreters accept an empty or unknown message and return
    // true. The 622 accepts two bytes but returns false, and refuses one byte. The 20 accepts an
    // empty message and returns false.
    void results_andAcceptance_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("result");
        QTest::newRow("default, empty") << QStringLiteral("default") << QString() << true << true;
        QTest::newRow("future, any") << QStringLiteral("future") << QStringLiteral("99") << true << true;
        QTest::newRow("622, two bytes") << QStringLiteral("622") << QStringLiteral("03 50") << true << false;
        QTest::newRow("622, one byte") << QStringLiteral("622") << QStringLiteral("03") << false << false;
        QTest::newRow("20, empty") << QStringLiteral("20") << QString() << true << false;
    }
    void results_andAcceptance()
    {
        QFETCH(QString, family);
        QFETCH(QString, message);
        QFETCH(bool, accepted);
        QFETCH(bool, result);
        TLinkHead head;
        const auto interpreter = MakeInterpreter(family, &head);
        const TCommMessage decoded(Bytes(message));
        QCOMPARE(interpreter->Accept(decoded), accepted);
        QCOMPARE(interpreter->Interpret(decoded), result);
        // Without a link head nothing is decoded, and nothing breaks.
        QCOMPARE(MakeInterpreter(family, nullptr)->Interpret(decoded), result);
    }

    // For the future interpreter, kinds 1, 4, 8, 13 and 14 build a one-byte request equal to the
    // kind, so 4 gives "04". The other listed kinds, including 256 beyond one byte, build none.
    // The default interpreter builds an empty request for kind 1 and none for kind 4.
    void requests_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("request"); // "none" when there is no such request
        QTest::newRow("default 1, the default") << QStringLiteral("default") << 1 << QString();
        QTest::newRow("default 4") << QStringLiteral("default") << 4 << QStringLiteral("none");
        for (int kind : {1, 4, 8, 13, 14})
            QTest::addRow("future %d", kind) << QStringLiteral("future") << kind
                                             << THexBin::BinToHex(TCommBytes(1, char(kind)));
        for (int kind : {0, 2, 9, 15, 256})
            QTest::addRow("future %d", kind) << QStringLiteral("future") << kind << QStringLiteral("none");
    }
    void requests()
    {
        QFETCH(QString, family);
        QFETCH(int, kind);
        QFETCH(QString, request);
        const auto interpreter = MakeInterpreter(family, nullptr);
        // Each family's interpreter is used through the TDefaultMessageInterpreter type here to
        // reach BuildRequest.
        const auto* builder = static_cast<const TDefaultMessageInterpreter*>(interpreter.get());
        const std::optional<TCommMessage> built = builder->BuildRequest(kind);
        QCOMPARE(built ? THexBin::BinToHex(built->Data) : QStringLiteral("none"), request);
        // Every built request is checked to carry address 0.
        if (built)
            QCOMPARE(built->Address, quint8(0));
    }

    // The default request is the kind-1 request: "01" for the future interpreter and empty bytes
    // for the 622.
    void defaultRequest_isKindOne()
    {
        QCOMPARE(MakeInterpreter(QStringLiteral("future"), nullptr)->BuildDefaultRequest()->Data,
                 Bytes(QStringLiteral("01")));
        QCOMPARE(MakeInterpreter(QStringLiteral("622"), nullptr)->BuildDefaultRequest()->Data, TCommBytes());
    }

    // Registration adds exactly one probe message, the identity request "04". The probe list is
    // cleared before and after, so no other test sees it.
    void probeRegistration_addsTheIdentityRequest()
    {
        TConnection::ClearProbeMessages();
        RegisterLinkHeadProbe();
        QCOMPARE(TConnection::ProbeMessages().size(), size_t(1));
        QCOMPARE(TConnection::ProbeMessages().front()->Data, Bytes(QStringLiteral("04")));
        TConnection::ClearProbeMessages();
    }
};

QTEST_GUILESS_MAIN(TestInterpreters)
#include "tst_interpreters.moc"
