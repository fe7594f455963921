/*
 * Tests the frame encoder and the byte-by-byte frame receiver for the three frame types.
 * BuildFrame must yield exactly the expected bytes, and Receive must cut the same payload back
 * out; Receive feeds a stream one byte at a time into a fresh TFrameReceiver and takes the payload
 * on each frComplete. Further cases feed damaged streams to show how the receiver resynchronises,
 * what each Feed result means, that a complete frame blocks the receiver until its payload is
 * taken, and that changing the type drops a half-read frame.
 */
#include "FrameFormat.h"

#include <QTest>

// Needed so TFrameTypes can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TFrameTypes)

namespace {

// fromHex skips the spaces, so expected frames can be written in readable groups.
QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Feeds a byte stream and collects every completed payload.
QList<QByteArray> Receive(TFrameTypes type, const QByteArray& stream)
{
    TFrameReceiver receiver(type);
    QList<QByteArray> payloads;
    // Taking the payload at once frees the receiver for the next frame; without it later frames in
    // the stream would be lost.
    for (const char byte : stream)
        if (receiver.Feed(static_cast<quint8>(byte)) == frComplete)
            payloads << receiver.TakePayload();
    return payloads;
}

} // namespace

// Building the three frame types and cutting payloads out of byte streams.
class TestFrameFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buildFrame_data()
    {
        QTest::addColumn<TFrameTypes>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("type 0") << f68LLLL68LL_BS16 << Hex("0102") << Hex("680303680301020616");
        QTest::newRow("type 0, checksum wraps") << f68LLLL68LL_BS16 << Hex("ffff") << Hex("68030368 03ffff0116");
        QTest::newRow("type 1") << f68LLLL_BSFF << Hex("0102") << Hex("680004 0102 6fff");
        QTest::newRow("type 2") << f68LL_BSFF << Hex("0102") << Hex("6804 0102 6fff");
        QTest::newRow("type 2, seven-bit checksum") << f68LL_BSFF << Hex("7f7f") << Hex("6804 7f7f 6aff");
    }
    void buildFrame()
    {
        QFETCH(TFrameTypes, type);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, frame);
        // Comparing space-separated hex gives a readable byte-by-byte diff when the frames differ.
        QCOMPARE(BuildFrame(type, payload).toHex(' '), frame.toHex(' '));
        // Round trip: the receiver must return exactly the one payload that was built.
        QCOMPARE(Receive(type, frame), QList<QByteArray>{payload});
    }

    void receive_data()
    {
        QTest::addColumn<TFrameTypes>("type");
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QList<QByteArray>>("payloads");
        const QByteArray good0 = Hex("680303680301020616");
        QTest::newRow("garbage before a frame") << f68LLLL68LL_BS16 << Hex("0016ff") + good0
                                                << QList<QByteArray>{Hex("0102")};
        // The rejected third byte is no start byte, even when it is 0x68.
        QTest::newRow("length repeat differs") << f68LLLL68LL_BS16 << Hex("680368") + good0
                                               << QList<QByteArray>{Hex("0102")};
        QTest::newRow("second start byte missing") << f68LLLL68LL_BS16 << Hex("68030300") + good0
                                                   << QList<QByteArray>{Hex("0102")};
        QTest::newRow("third length differs") << f68LLLL68LL_BS16 << Hex("68030368020102") + good0
                                              << QList<QByteArray>{Hex("0102")};
        QTest::newRow("bad checksum") << f68LLLL68LL_BS16 << Hex("680303680301020716") + good0
                                      << QList<QByteArray>{Hex("0102")};
        // A wrong stop byte discards the whole frame, so nothing is delivered.
        QTest::newRow("bad stop byte") << f68LLLL68LL_BS16 << Hex("680303680301020617") << QList<QByteArray>{};
        QTest::newRow("two frames") << f68LLLL68LL_BS16 << good0 + Hex("6802026802090b16")
                                    << QList<QByteArray>{Hex("0102"), Hex("09")};
        // For type 1 a 0xFF inside the payload breaks the first frame but the good frame after it
        // is still found; for type 2 the single broken frame yields nothing.
        QTest::newRow("type 1, FF in payload") << f68LLLL_BSFF << Hex("68000501ff02") + Hex("6800040102 6fff")
                                               << QList<QByteArray>{Hex("0102")};
        QTest::newRow("type 1, bad checksum") << f68LLLL_BSFF << Hex("68000401026eff") << QList<QByteArray>{};
        QTest::newRow("type 1, bad stop") << f68LLLL_BSFF << Hex("68000401026f16") << QList<QByteArray>{};
        QTest::newRow("type 2, FF in payload") << f68LL_BSFF << Hex("6805ff0102") << QList<QByteArray>{};
        QTest::newRow("type 2, bad checksum") << f68LL_BSFF << Hex("680401027fff") + Hex("680401026fff")
                                              << QList<QByteArray>{Hex("0102")};
    }
    void receive()
    {
        QFETCH(TFrameTypes, type);
        QFETCH(QByteArray, stream);
        QFETCH(QList<QByteArray>, payloads);
        QCOMPARE(Receive(type, stream), payloads);
    }

    void feedResults_tellTheMessageTimerWhatToDo()
    {
        TFrameReceiver receiver;
        // A byte outside any frame is ignored, bytes that extend a frame are accepted, a byte that
        // breaks it is rejected and the last one completes it; after the rejection the receiver is
        // back in state 1, as it also is after a payload is taken or the type changes.
        QCOMPARE(receiver.Feed(0x00), frIgnored);
        QCOMPARE(receiver.Feed(0x68), frAccepted);
        QCOMPARE(receiver.Feed(0x03), frAccepted);
        QCOMPARE(receiver.Feed(0x04), frRejected);
        QCOMPARE(receiver.State(), 1);
        const QByteArray frame = Hex("680303680301020616");
        for (int i = 0; i < frame.size() - 1; ++i)
            QCOMPARE(receiver.Feed(static_cast<quint8>(frame[i])), frAccepted);
        QCOMPARE(receiver.Feed(0x16), frComplete);
    }

    void completeFrame_holdsReceiverUntilTaken()
    {
        TFrameReceiver receiver;
        for (const char byte : Hex("680303680301020616") + Hex("6802026802090b16"))
            receiver.Feed(static_cast<quint8>(byte));
        // After the first frame completes, the second frame's bytes are not collected: only the
        // first payload comes back and the next TakePayload is empty.
        QVERIFY(receiver.Complete());
        QCOMPARE(receiver.TakePayload(), Hex("0102"));
        QCOMPARE(receiver.State(), 1);
        QVERIFY(receiver.TakePayload().isEmpty());
    }

    void changingType_dropsPartialFrame()
    {
        TFrameReceiver receiver;
        for (const char byte : Hex("68030368"))
            receiver.Feed(static_cast<quint8>(byte));
        // The receiver holds four bytes of a type 0 frame when the type changes, and SetType
        // returns it to state 1.
        receiver.SetType(f68LL_BSFF);
        QCOMPARE(receiver.State(), 1);
        QCOMPARE(Receive(f68LL_BSFF, Hex("680401026fff")), QList<QByteArray>{Hex("0102")});
    }
};

QTEST_GUILESS_MAIN(TestFrameFormat)
#include "tst_frameformat.moc"
