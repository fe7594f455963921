/*
 * Tests the three frame formats made by TFramerFactory: reading incoming bytes into queued
 * messages and a device class, writing messages as frames, and recovering after a spoiled frame.
 * Each test builds a framer and attaches a TRecording, which turns its three callbacks into a
 * letter string. It then feeds bytes with Receive, reads the queue with Drain, and checks
 * DeviceClass and DeviceSubclass. Data-driven tests list hex rows in a _data slot, and the
 * matching slot fetches them. The standard format is sent by TStandardFramer and read by
 * TStandardHeadFramer, and the other way round.
 */
#include "BasicFramer.h"
#include "FutureFramer.h"
#include "HexBin.h"
#include "StandardFramer.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Turns a spaced hex string such as "68 03 04 6F FF" into bytes through THexBin. Every fixed frame
// in these tests is written this way.
TCommBytes Hex(const char* text)
{
    return THexBin::HexToBin(QString::fromLatin1(text));
}

// Its output is compared directly with the spaced, upper-case strings in the rows, so the two
// formats must match.
QString HexOf(const TCommBytes& bytes)
{
    return THexBin::BinToHex(bytes);
}

// Builds a framer with no QObject parent, so the unique_ptr alone owns it. An unknown kind gives a
// null pointer.
std::unique_ptr<TFramer> MakeFramer(int kind)
{
    return std::unique_ptr<TFramer>(TFramerFactory::CreateFramer(nullptr, kind));
}

// Records a framer's notifications as letters: C class change, G good, B bad.
struct TRecording {
    // Replaces any callbacks already set on the framer. The lambdas capture this, so the recording
    // must stay in place while the framer can still notify.
    explicit TRecording(TFramer& framer)
    {
        framer.onDeviceClassChange = [this](TFramer&) { events += QLatin1Char('C'); };
        framer.onGoodFrame = [this](TFramer&) { events += QLatin1Char('G'); };
        framer.onBadFrame = [this](TFramer&) { events += QLatin1Char('B'); };
    }
    QString events;
};

// Empties the framer's queue in arrival order. Each message is written as its hex data, '@' and
// its address, e.g. "07 50@0". Empty data gives "@0".
QStringList Drain(TFramer& framer)
{
    QStringList messages;
    while (framer.HasMessage()) {
        const auto message = framer.NextMessage();
        messages << QStringLiteral("%1@%2").arg(HexOf(message->Data)).arg(message->Address);
    }
    return messages;
}

// The frame bytes of a basic 622 head's status, identification included.
const char* const Basic622 = "68 0D 5A 69 7A 36 32 32 2D 31 00 03 64 11 FF";

} // namespace

// Framers: the three link-head frame formats, both directions, and what a
// broken frame does to the device class.
class TestFramers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Kinds 0, 1 and 2 give standard, basic and future framers. Each is parented to owner, which
    // is why three children appear and why owner deletes them. Kinds outside 0..2 give null. A
    // fresh framer reports class 254 and subclass 0, the "no class" state the rows below return
    // to. A standard framer starts with keyType 1.
    void factory_createsFramersByKind()
    {
        QObject owner;
        QVERIFY(qobject_cast<TStandardFramer*>(TFramerFactory::CreateFramer(&owner, 0)));
        QVERIFY(qobject_cast<TBasicFramer*>(TFramerFactory::CreateFramer(&owner, 1)));
        QVERIFY(qobject_cast<TFutureFramer*>(TFramerFactory::CreateFramer(&owner, 2)));
        QCOMPARE(owner.children().size(), 3);
        QCOMPARE(TFramerFactory::CreateFramer(&owner, 3), nullptr);
        QCOMPARE(TFramerFactory::CreateFramer(&owner, -1), nullptr);
        const auto fresh = MakeFramer(fkStandard);
        QCOMPARE(fresh->DeviceClass(), 254);
        QCOMPARE(fresh->DeviceSubclass(), 0);
        QCOMPARE(qobject_cast<TStandardFramer*>(fresh.get())->keyType, 1);
    }

    // Each row gives the kind, the incoming hex, the drained messages, the class and subclass
    // afterwards, and the notification letters. A 'C' appears only when the class actually
    // changes, so a row ending on 254 after a good frame shows the class being withdrawn.
    void receive_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("deviceClass");
        QTest::addColumn<int>("deviceSubclass");
        QTest::addColumn<QString>("events");

        const auto row = [](const char* name, int kind, QString input, QStringList messages, int cls, int sub,
                            const char* events) {
            QTest::newRow(name) << kind << input << messages << cls << sub << QString::fromLatin1(events);
        };
        const auto s = [](const char* text) { return QString::fromLatin1(text); };

        // Basic frames are 68, length, data, checksum, FF. The length counts the data plus two:
        // one data byte gives 03, eleven give 0D. A recognised leading identity is cut from the
        // message and sets the class. Two-byte data without one sets class 1, subclass 1, and one
        // byte sets nothing.
        row("basic 622 status", fkBasic, s(Basic622), {s("03 64@0")}, 1, 2, "CG");
        row("basic 1G-1 status", fkBasic, s("68 0C 5A 69 7A 31 47 2D 31 00 05 60 6C FF"), {s("05 60@0")}, 1, 3, "CG");
        row("basic 1G-2 status", fkBasic, s("68 0C 5A 69 7A 31 47 2D 32 00 05 60 6D FF"), {s("05 60@0")}, 1, 4, "CG");
        row("basic two-byte status is the 20", fkBasic, s("68 04 07 50 43 FF"), {s("07 50@0")}, 1, 1, "CG");
        row("basic one byte: no identity", fkBasic, s("68 03 04 6F FF"), {s("04@0")}, 254, 0, "G");
        row("basic identity is case-sensitive", fkBasic, s("68 0C 7A 69 7A 31 47 2D 31 00 05 60 0C FF"),
            {s("7A 69 7A 31 47 2D 31 00 05 60@0")}, 254, 0, "G");
        row("basic identity without data", fkBasic, s("68 0A 5A 69 7A 36 32 32 2D 31 27 FF"), {s("@0")}, 1, 2, "CG");
        row("basic 0x68 inside data", fkBasic, s("68 04 68 68 3C FF"), {s("68 68@0")}, 1, 1, "CG");
        // The good probe frame "68 03 04 6F FF" with only its checksum raised by 0x80. It is
        // refused.
        row("basic checksum of 128 or more", fkBasic, s("68 03 04 EF FF"), {}, 254, 0, "B");
        row("basic wrong end byte", fkBasic, s("68 03 04 6F 16"), {}, 254, 0, "B");
        row("basic two frames in one go", fkBasic, s("68 04 07 50 43 FF 68 04 07 51 44 FF"),
            {s("07 50@0"), s("07 51@0")}, 1, 1, "CGG");
        // The second frame differs from the first only in its checksum (43 against 44). The good
        // frame sets class 1, and the broken one resets it to 254, notifying C before B.
        row("basic good then broken withdraws class", fkBasic, s("68 04 07 50 43 FF 68 04 07 50 44 FF"),
            {s("07 50@0")}, 254, 0, "CGCB");
        row("basic broken then good sets class again", fkBasic,
            s("68 04 07 50 43 FF 68 04 07 50 44 FF 68 04 07 50 43 FF"), {s("07 50@0"), s("07 50@0")}, 1, 1,
            "CGCBCG");
        // The first frame has a 68 where its FF should be. That byte ends it as broken and is
        // taken as the start of the following, complete frame.
        row("basic frame that lost its end byte: the breaking start byte begins the next", fkBasic,
            s("68 03 04 6F 68 03 04 6F FF"), {s("04@0")}, 254, 0, "BG");
        // Read with its length 05, the frame runs to the final FF and is refused. The 68 among its
        // bytes is not retried as a start, so only one B appears.
        row("basic start byte inside a broken frame begins no reported frame", fkBasic,
            s("68 05 01 68 07 00 FF"), {}, 254, 0, "B");
        // Bytes before any 68 are skipped with no notification at all.
        row("garbage before a start byte is silent", fkBasic, s("00 01 FF 16 7F"), {}, 254, 0, "");

        // Future frames put an address byte between the 68 and the length. That byte enters the
        // checksum but is not reported, so the message address stays 0. The same frame with
        // address 5 has a checksum 5 higher (6F to 74).
        row("future probe reply", fkFuture, s("68 00 03 04 6F FF"), {s("04@0")}, 2, 1, "CG");
        row("future address only counts in the sum", fkFuture, s("68 05 03 04 74 FF"), {s("04@0")}, 2, 1, "CG");
        row("future empty data", fkFuture, s("68 00 02 6A FF"), {s("@0")}, 2, 1, "CG");
        row("future checksum of 128 or more", fkFuture, s("68 00 03 04 EF FF"), {}, 254, 0, "B");
        row("future silent garbage", fkFuture, s("12 34 56"), {}, 254, 0, "");

        // Standard frames open with 68, L, L, 68 and a third copy of L. L counts that copy and the
        // body; here it is 08 for A0 80, address, class, subclass and two data bytes. The checksum
        // and 16 follow.
        row("standard plain frame", fkStandard, s("68 08 08 68 08 A0 80 00 01 02 10 20 5B 16"), {s("10 20@0")}, 1,
            2, "CG");
        row("standard keeps the address", fkStandard, s("68 08 08 68 08 A0 80 07 03 02 10 20 64 16"),
            {s("10 20@7")}, 3, 2, "CG");
        // Class 254 is the no-class value, so it leaves the framer's class as it was and records
        // no C.
        row("standard class 254 changes nothing", fkStandard, s("68 08 08 68 08 A0 80 00 FE 00 10 20 56 16"),
            {s("10 20@0")}, 254, 0, "G");
        // Only the 80 after A0 became 00, and that alone makes the frame unacceptable in this
        // direction.
        row("standard frame as we send it is refused", fkStandard,
            s("68 08 08 68 08 A0 00 00 01 02 10 20 DB 16"), {}, 254, 0, "B");
        row("standard bad key-length nibble", fkStandard, s("68 08 08 68 08 B0 80 00 01 02 10 20 6B 16"), {}, 254,
            0, "B");
        row("standard unknown key type", fkStandard, s("68 08 08 68 08 A0 85 00 01 02 10 20 60 16"), {}, 254, 0,
            "B");
        row("standard body shorter than its key", fkStandard, s("68 08 08 68 08 A3 80 00 01 02 10 20 5E 16"), {},
            254, 0, "B");
        // Lengths of 4, 1 and 0 cannot hold the header that precedes the data, so each frame is
        // refused.
        row("standard body shorter than header", fkStandard, s("68 04 04 68 04 A0 80 00 24 16"), {}, 254, 0, "B");
        row("standard length 1", fkStandard, s("68 01 01 68 01 01 16"), {}, 254, 0, "B");
        row("standard length 0", fkStandard, s("68 00 00 68 00 00 16"), {}, 254, 0, "B");
        // These rows end after four bytes: the lead is checked as it arrives, so a mismatch is
        // reported without waiting for a body.
        row("standard length copies differ", fkStandard, s("68 08 07 68"), {}, 254, 0, "B");
        row("standard second start missing", fkStandard, s("68 08 08 69"), {}, 254, 0, "B");
        row("standard wrong checksum", fkStandard, s("68 08 08 68 08 A0 80 00 01 02 10 20 5C 16"), {}, 254, 0,
            "B");
        row("standard wrong end byte", fkStandard, s("68 08 08 68 08 A0 80 00 01 02 10 20 5B FF"), {}, 254, 0, "B");
    }

    // Each pass uses a fresh framer, so the whole-input run and the byte-by-byte run are
    // independent. They must give the same notifications, messages and class.
    void receive()
    {
        QFETCH(int, kind);
        QFETCH(QString, input);
        QFETCH(QStringList, messages);
        QFETCH(int, deviceClass);
        QFETCH(int, deviceSubclass);
        QFETCH(QString, events);
        const TCommBytes bytes = THexBin::HexToBin(input);

        // In one call and split into single bytes, with the same outcome.
        for (const bool split : {false, true}) {
            const auto framer = MakeFramer(kind);
            TRecording recording(*framer);
            if (split) {
                for (const char byte : bytes)
                    framer->Receive(TCommBytes(1, byte));
            } else {
                framer->Receive(bytes);
            }
            QCOMPARE(recording.events, events);
            QCOMPARE(Drain(*framer), messages);
            QCOMPARE(framer->DeviceClass(), deviceClass);
            QCOMPARE(framer->DeviceSubclass(), deviceSubclass);
        }
    }

    // One spoiled byte costs one frame: the frames after it are all decoded,
    // and the broken one is reported once.
    void resync_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("offset"); // of the spoiled byte in the first frame
        QTest::addColumn<int>("value");  // -1: the byte is lost

        // Per format, the offset of the length byte from the start and of the checksum from the
        // end. The future format has its address before the length, hence 2.
        struct TFormat {
            const char* name;
            int kind;
            int length;   // offset of the (first) length byte
            int checksum; // from the frame's end
        };
        for (const TFormat& format : {TFormat{"standard", fkStandard, 1, 2}, TFormat{"basic", fkBasic, 1, 2},
                                      TFormat{"future", fkFuture, 2, 2}}) {
            const auto row = [&](const char* spoil, int offset, int value) {
                QTest::addRow("%s %s", format.name, spoil) << format.kind << offset << value;
            };
            // The length is spoiled in four ways: too short, so the frame ends early; too long, so
            // it reaches into the next frame; far beyond the whole stream; and zero.
            row("length shorter", format.length, 3);
            row("length longer", format.length, 20);
            row("length longer than what follows", format.length, 0xF0);
            row("length zero", format.length, 0);
            // Only the standard format repeats its length. Offset 4 is the third copy, the one L
            // counts.
            if (format.kind == fkStandard)
                row("third length copy", 4, 9);
            // A negative offset counts from the frame's end: -2 is the checksum and -1 the end
            // byte. Value -1 deletes the byte instead of replacing it.
            row("checksum", -format.checksum, 0x55);
            row("end byte", -1, 0x00);
            row("end byte is a start byte", -1, 0x68);
            row("end byte lost", -1, -1);
        }
    }

    void resync()
    {
        QFETCH(int, kind);
        QFETCH(int, offset);
        QFETCH(int, value);

        // A TStandardFramer refuses frames made by another TStandardFramer. So standard frames
        // come from a head framer with class 1, subclass 2, while the other formats are made by
        // their own kind.
        const std::unique_ptr<TFramer> sender = kind == fkStandard ? std::make_unique<TStandardHeadFramer>(1, 2) : MakeFramer(kind);
        // Frame i carries 81, i, i+1, so the eight messages that follow are all distinct and their
        // order is checked.
        const auto dataOf = [](int i) { return Hex("81") + char(i) + char(i + 1); };
        const auto frameOf = [&](int i) { return sender->Frame(TCommMessage(dataOf(i))); };
        TCommBytes broken = frameOf(0);
        // For example, offset -2 on a frame of n bytes gives n-2, the checksum's position.
        const int at = offset < 0 ? broken.size() + offset : offset;
        if (value < 0)
            broken.remove(at, 1);
        else
            broken[at] = static_cast<char>(value);
        TCommBytes stream = broken;
        QStringList expected;
        // Eight good frames follow the spoiled one. All must still be decoded, each with address
        // 0.
        for (int i = 1; i <= 8; ++i) {
            stream += frameOf(i);
            expected << HexOf(dataOf(i)) + QStringLiteral("@0");
        }

        for (const bool split : {false, true}) {
            const auto framer = MakeFramer(kind);
            TRecording recording(*framer);
            if (split) {
                for (const char byte : std::as_const(stream))
                    framer->Receive(TCommBytes(1, byte));
            } else {
                framer->Receive(stream);
            }
            QCOMPARE(Drain(*framer), expected);
            // Exactly one B: the spoiled frame is reported once, and none of its leftover bytes
            // counts as a further broken frame.
            QCOMPARE(recording.events.count(QLatin1Char('B')), 1);
            QCOMPARE(recording.events.count(QLatin1Char('G')), 8);
        }
    }

    // A time-out that finds a frame begun and unfinished drops it as broken:
    // its spoiled length would keep it waiting for the next frame's bytes.
    void dropUnfinishedFrame_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("after"); // bytes received after a good frame
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("events");
        // 'reported' is what DropUnfinishedFrame returns. Events are recorded only from the drop
        // on, so the C in "CB" is the earlier frame's class being withdrawn.
        QTest::newRow("basic, nothing begun") << int(fkBasic) << QString() << false << QString();
        QTest::newRow("basic, spoiled length") << int(fkBasic) << QStringLiteral("68 F0 07 50 43 FF") << true
                                               << QStringLiteral("CB");
        QTest::newRow("basic, a start byte") << int(fkBasic) << QStringLiteral("68") << true << QStringLiteral("CB");
        // The first breaks at once; the second began among its bytes, so was none.
        QTest::newRow("basic, begun in a broken frame")
            << int(fkBasic) << QStringLiteral("68 05 68 F0 33 FF") << false << QString();
        QTest::newRow("future, spoiled length") << int(fkFuture) << QStringLiteral("68 00 F0 07 50 43 FF") << true
                                                << QStringLiteral("CB");
        QTest::newRow("standard, lead begun") << int(fkStandard) << QStringLiteral("68 0A 0A") << true
                                              << QStringLiteral("CB");
    }
    void dropUnfinishedFrame()
    {
        QFETCH(int, kind);
        QFETCH(QString, after);
        // Standard frames come from a head framer for the same reason as in resync.
        const std::unique_ptr<TFramer> sender =
            kind == fkStandard ? std::make_unique<TStandardHeadFramer>(1, 2) : MakeFramer(kind);
        const auto frameOf = [&](const char* data) { return sender->Frame(TCommMessage(Hex(data))); };
        const auto framer = MakeFramer(kind);
        // A good frame first, so a class is set and a drop that reports must also withdraw it.
        framer->Receive(frameOf("81 01"));
        framer->Receive(Hex(after.toLatin1().constData()));
        // Attached after both Receive calls, so only what the drop itself notifies is recorded.
        TRecording recording(*framer);
        QTEST(framer->DropUnfinishedFrame(), "reported");
        QTEST(recording.events, "events");
        QVERIFY(!framer->DropUnfinishedFrame()); // nothing is left begun
        // The next frame is read as ever.
        framer->Receive(frameOf("81 02"));
        // last() is used because the queue still holds the 81 01 message received first.
        QCOMPARE(Drain(*framer).last(), QStringLiteral("81 02@0"));
    }

    void goodFrame_queuesThenSetsClassThenNotifies()
    {
        TBasicFramer framer;
        QStringList order;
        // This callback must run after the message is queued, so HasMessage is already true inside
        // it. It must also run before onGoodFrame.
        framer.onDeviceClassChange = [&](TFramer& sender) {
            QCOMPARE(&sender, &framer);
            order << QStringLiteral("class, message waiting: %1").arg(sender.HasMessage());
        };
        framer.onGoodFrame = [&](TFramer&) { order << QStringLiteral("good"); };
        framer.Receive(Hex(Basic622));
        QCOMPARE(order, QStringList({QStringLiteral("class, message waiting: 1"), QStringLiteral("good")}));
    }

    void handler_mayFeedMoreBytesDuringNotification()
    {
        TBasicFramer framer;
        bool fed = false;
        // Calls Receive again from inside the notification. std::exchange lets this happen only on
        // the first call, and both frames must come out in order.
        framer.onGoodFrame = [&](TFramer& sender) {
            if (!std::exchange(fed, true))
                sender.Receive(Hex("68 04 07 51 44 FF"));
        };
        framer.Receive(Hex("68 04 07 50 43 FF"));
        QCOMPARE(Drain(framer), QStringList({QStringLiteral("07 50@0"), QStringLiteral("07 51@0")}));
    }

    // Each expected frame equals bytes that a receive row accepts, so writing and reading agree.
    // The future address lands after the 68 and raises the checksum by the same amount.
    void frame_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("frame");

        QTest::newRow("basic 622 status") << int(fkBasic) << QStringLiteral("5A 69 7A 36 32 32 2D 31 00 03 64") << 0
                                          << QString::fromLatin1(Basic622);
        QTest::newRow("basic probe") << int(fkBasic) << QStringLiteral("04") << 0 << QStringLiteral("68 03 04 6F FF");
        QTest::newRow("basic empty") << int(fkBasic) << QString() << 0 << QStringLiteral("68 02 6A FF");
        QTest::newRow("future probe") << int(fkFuture) << QStringLiteral("04") << 0
                                      << QStringLiteral("68 00 03 04 6F FF");
        QTest::newRow("future with address") << int(fkFuture) << QStringLiteral("04") << 5
                                             << QStringLiteral("68 05 03 04 74 FF");
    }

    void frame()
    {
        QFETCH(int, kind);
        QFETCH(QString, data);
        QFETCH(int, address);
        QFETCH(QString, frame);
        const auto framer = MakeFramer(kind);
        // The address is narrowed to one byte, the single byte the future format gives it.
        QCOMPARE(HexOf(framer->Frame(TCommMessage(THexBin::HexToBin(data), static_cast<quint8>(address)))), frame);
    }

    void standardFrame_hasFreshKeyAndReachesHead()
    {
        // A sent frame is the five-byte lead, then a header of AF, key type, address and two
        // zeros, a 15-byte key, the data, the checksum and 16. Its data appears enciphered.
        TStandardFramer framer;
        const TCommMessage message(Hex("01 02 03 04 05 06"), 9);
        const TCommBytes first = framer.Frame(message);
        const TCommBytes second = framer.Frame(message);
        QCOMPARE(first.size(), 27 + 6); // body of 5 + 15 + 6 bytes, L = 27
        QCOMPARE(HexOf(first.first(5)), QStringLiteral("68 1B 1B 68 1B"));
        QCOMPARE(HexOf(first.sliced(5, 5)), QStringLiteral("AF 01 09 00 00"));
        QCOMPARE(static_cast<quint8>(first.back()), quint8(0x16));
        QVERIFY(first.sliced(10, 15) != second.sliced(10, 15)); // a new key every frame
        QVERIFY(first.sliced(25, 6) != message.Data);           // enciphered

        // Our own framer refuses frames in our direction; a head reads them.
        TStandardFramer monitorSide;
        TRecording refused(monitorSide);
        monitorSide.Receive(first);
        QCOMPARE(refused.events, QStringLiteral("B"));
        // Built with class 3, subclass 2, the head reads both frames. It recovers the clear data
        // and address 9 even though their keys differ.
        TStandardHeadFramer head(3, 2);
        head.Receive(first + second);
        QCOMPARE(Drain(head), QStringList({QStringLiteral("01 02 03 04 05 06@9"), QStringLiteral("01 02 03 04 05 06@9")}));
    }

    void headFrame_carriesItsClass_andDeciphers()
    {
        // A frame from the head carries its class 3 and subclass 2, which the receiving framer
        // takes over, notifying C before G.
        TStandardHeadFramer head(3, 2);
        TStandardFramer framer;
        TRecording recording(framer);
        framer.Receive(head.Frame(TCommMessage(Hex("84 41 42"), 4)));
        QCOMPARE(recording.events, QStringLiteral("CG"));
        QCOMPARE(Drain(framer), QStringList(QStringLiteral("84 41 42@4")));
        QCOMPARE(framer.DeviceClass(), 3);
        QCOMPARE(framer.DeviceSubclass(), 2);
    }

    void keyTypeZero_sendsDataInClear()
    {
        TStandardFramer framer;
        // With key type 0, the header byte after AF is 00 and the data at offset 25 stays as it
        // was. The key field still fills offsets 10 to 24.
        framer.keyType = 0;
        const TCommBytes frame = framer.Frame(TCommMessage(Hex("10 20")));
        QCOMPARE(HexOf(frame.sliced(5, 2)), QStringLiteral("AF 00"));
        QCOMPARE(HexOf(frame.sliced(25, 2)), QStringLiteral("10 20"));
    }

    void tooLongMessage_isRefusedWithEmptyFrame_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("longest");
        // The longest accepted data makes the length byte 255. For standard that is 234 plus the
        // third length copy, 5 header and 15 key bytes. For basic and future it is 253 plus two.
        QTest::newRow("standard") << int(fkStandard) << 234;
        QTest::newRow("basic") << int(fkBasic) << 253;
        QTest::newRow("future") << int(fkFuture) << 253;
    }

    void tooLongMessage_isRefusedWithEmptyFrame()
    {
        QFETCH(int, kind);
        QFETCH(int, longest);
        const auto framer = MakeFramer(kind);
        const TCommBytes longestFrame = framer->Frame(TCommMessage(TCommBytes(longest, '\x11')));
        QVERIFY(!longestFrame.isEmpty());
        QCOMPARE(static_cast<quint8>(longestFrame[kind == fkFuture ? 2 : 1]), quint8(255));
        // One byte more gives an empty frame and a logged warning naming the size, which
        // ignoreMessage expects.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused to frame a message of %1 bytes").arg(longest + 1)));
        QVERIFY(framer->Frame(TCommMessage(TCommBytes(longest + 1, '\x11'))).isEmpty());
    }

    void clearMessages_dropsWaitingOnes()
    {
        TBasicFramer framer;
        framer.Receive(Hex("68 04 07 50 43 FF 68 04 07 51 44 FF"));
        QVERIFY(framer.HasMessage());
        // Both queued messages are dropped, after which NextMessage gives null rather than a
        // message.
        framer.ClearMessages();
        QVERIFY(!framer.HasMessage());
        QCOMPARE(framer.NextMessage(), nullptr);
    }
};

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestFramers)
#include "tst_framers.moc"
