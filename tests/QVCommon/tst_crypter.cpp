/*
 * Tests TCrypter, the frame cipher. Each run sets Action, KeyType, KeyStr and DataStr, calls
 * Execute, and reads both strings back, because Execute may rewrite the key as well as the data.
 * The cases pin the 255-byte limits, the key types, and what happens with empty key and data. They
 * also pin the permutation order, taken from the cipher table and the first key byte, and check
 * that deciphering undoes enciphering for every length.
 */
#include "Crypter.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

// Values step by 7 from start, wrapping in 8 bits; for example, Bytes(3, 3) is 03 0A 11.
QByteArray Bytes(int length, quint8 start = 0)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(start + i * 7);
    return bytes;
}

struct Result {
    bool ok;
    QByteArray key;
    QByteArray data;
};

// A fresh TCrypter per call, so nothing carries from one run to the next.
Result Run(TCryptAction action, quint8 keyType, const QByteArray& key, const QByteArray& data)
{
    TCrypter crypter;
    crypter.Action = action;
    crypter.KeyType = keyType;
    crypter.KeyStr = key;
    crypter.DataStr = data;
    const bool ok = crypter.Execute();
    return {ok, crypter.KeyStr, crypter.DataStr};
}

} // namespace

// The frame cipher both programs share with link heads and agents.
class TestCrypter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneByte_isXorWithFirstKeyByte()
    {
        // With one data byte there is nothing to permute, so only the XOR shows: F0 XOR 5A is AA.
        // The second key byte is never reached.
        const Result r = Run(crEncrypt, 1, QByteArray("\x5A\x11", 2), QByteArray("\xF0", 1));
        QVERIFY(r.ok);
        QCOMPARE(r.data, QByteArray("\xAA", 1));
    }

    void limits_data()
    {
        QTest::addColumn<int>("keyLength");
        QTest::addColumn<int>("dataLength");
        QTest::addColumn<bool>("processed");
        QTest::newRow("255 data bytes") << 3 << 255 << true;
        // 255 is the largest data length and key length processed. At 256, Execute returns false
        // and leaves the data as given.
        QTest::newRow("256 data bytes") << 3 << 256 << false;
        QTest::newRow("256 key bytes") << 256 << 10 << false;
        QTest::newRow("255 key bytes") << 255 << 10 << true;
    }
    void limits()
    {
        QFETCH(int, keyLength);
        QFETCH(int, dataLength);
        QFETCH(bool, processed);
        const QByteArray data = Bytes(dataLength);
        for (const TCryptAction action : {crEncrypt, crDecrypt}) {
            const Result r = Run(action, 1, Bytes(keyLength, 3), data);
            QCOMPARE(r.ok, processed);
            QCOMPARE(r.data == data, !processed);
        }
    }

    void emptyData_stillFillsEmptyKey()
    {
        // An empty key with empty data is not a no-op. Enciphering makes up a 15-byte key with no
        // byte equal to 255, while deciphering fills the key with the first 15 table entries.
        const Result enciphered = Run(crEncrypt, 1, {}, {});
        QVERIFY(enciphered.ok);
        QCOMPARE(enciphered.key.size(), 15);
        for (const char byte : enciphered.key)
            QVERIFY(quint8(byte) != 255);

        const Result deciphered = Run(crDecrypt, 1, {}, {});
        QVERIFY(deciphered.ok);
        QByteArray tableStart;
        for (int i = 0; i < 15; ++i)
            tableStart.append(static_cast<char>(TCipherTable::Current()[i]));
        QCOMPARE(deciphered.key, tableStart);
    }

    void keyTypes_data()
    {
        QTest::addColumn<int>("keyType");
        QTest::addColumn<bool>("processed");
        QTest::addColumn<bool>("changed");
        QTest::newRow("0 leaves data") << 0 << true << false;
        QTest::newRow("1 ciphers") << 1 << true << true;
        // The top bit of the key type is ignored: 0x81 ciphers exactly like 1, and 0x80 passes
        // data through like 0. Type 2 is refused.
        QTest::newRow("0x81 as 1") << 0x81 << true << true;
        QTest::newRow("0x80 as 0") << 0x80 << true << false;
        QTest::newRow("2 refused") << 2 << false << false;
    }
    void keyTypes()
    {
        QFETCH(int, keyType);
        QFETCH(bool, processed);
        QFETCH(bool, changed);
        const QByteArray data = Bytes(40);
        const Result r = Run(crEncrypt, quint8(keyType), QByteArray("\x21\x42\x63", 3), data);
        QCOMPARE(r.ok, processed);
        QCOMPARE(r.data != data, changed);
        if (keyType == 0x81)
            QCOMPARE(r.data, Run(crEncrypt, 1, QByteArray("\x21\x42\x63", 3), data).data);
    }

    void keysSharingFirstByte_permuteAlike()
    {
        const QByteArray data = Bytes(30);
        const QByteArray keyA("\x09\x00", 2);
        const QByteArray keyB("\x09\xFF", 2);
        // keyA and keyB differ only in their second byte, 00 against FF, and key[j % 2] applies
        // that byte to the odd output positions.
        const QByteArray a = Run(crEncrypt, 1, keyA, data).data;
        const QByteArray b = Run(crEncrypt, 1, keyB, data).data;
        // Same permutation: the outputs differ exactly by the second key bytes' XOR.
        for (int i = 0; i < data.size(); ++i)
            QCOMPARE(quint8(a[i] ^ b[i]), quint8(i % 2 ? 0xFF : 0x00));
    }

    // For every key length and data length, deciphering restores the data and
    // the permutation order is an ordering of 0..N-1.
    // The order is the table walked from the first key byte, taking the
    // entries below the length; enciphering takes the bytes in that order.
    void order_isTheTableWalkedFromTheFirstKeyByte()
    {
        const TCipherTable& table = TCipherTable::Current();
        const TCrypter crypter;
        for (int length = 1; length <= 255; ++length) {
            for (int first = 0; first < 256; ++first) {
                QList<int> walk;
                // Walks from position first, wrapping after 255, keeping entries below length. For
                // length 1 the walk is the single 0 found at or after first.
                for (int position = first; walk.size() < length; position = (position + 1) % 256) {
                    if (table[position] < length)
                        walk.append(table[position]);
                }
                if (crypter.PermutationOrder(quint8(first), length) != walk)
                    QFAIL(qPrintable(QStringLiteral("length %1, first key byte %2").arg(length).arg(first)));
            }
            const QByteArray key = Bytes(3, quint8(length * 37));
            const QByteArray data = Bytes(length, 5);
            const QList<int> order = crypter.PermutationOrder(quint8(key[0]), length);
            QByteArray expected(length, Qt::Uninitialized);
            for (int j = 0; j < length; ++j)
                expected[j] = static_cast<char>(data[order[j]] ^ key[j % 3]);
            QCOMPARE(Run(crEncrypt, 1, key, data).data, expected);
        }
    }

    void property_decipherRestoresData()
    {
        auto* random = QRandomGenerator::global();
        const TCrypter crypter;
        for (int keyLength = 1; keyLength <= 255; ++keyLength) {
            QByteArray key(keyLength, Qt::Uninitialized);
            for (char& byte : key)
                byte = static_cast<char>(random->bounded(256));
            for (int dataLength = 0; dataLength <= 255; ++dataLength) {
                // Data lengths include 0, and each key length gets its own random key, so the
                // round trip covers all 255 key lengths against all 256 data lengths.
                const QByteArray data = Bytes(dataLength, quint8(keyLength));
                const Result enciphered = Run(crEncrypt, 1, key, data);
                QVERIFY(enciphered.ok);
                const Result deciphered = Run(crDecrypt, 1, key, enciphered.data);
                QVERIFY(deciphered.ok);
                if (deciphered.data != data)
                    QFAIL(qPrintable(QStringLiteral("key %1 bytes, data %2 bytes").arg(keyLength).arg(dataLength)));
            }
            // The order for keyLength must be a permutation of 0..keyLength-1: keyLength distinct
            // values whose largest is keyLength-1.
            const QList<int> order = crypter.PermutationOrder(quint8(key[0]), keyLength);
            QCOMPARE(QSet<int>(order.cbegin(), order.cend()).size(), keyLength);
            QCOMPARE(*std::max_element(order.cbegin(), order.cend()), keyLength - 1);
        }
    }
};

QTEST_APPLESS_MAIN(TestCrypter)
#include "tst_crypter.moc"
