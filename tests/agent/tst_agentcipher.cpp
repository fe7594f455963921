/*
 * Checks the header that wraps agent messages in both directions. Messages are built with
 * TDModule::EncryptFrame and AgentCipher::Encipher and read back with DecryptFrame, Decipher and
 * DeviceType. The expected ciphertext is recomputed with TCrypter through the local Encrypt
 * helper, so the expected bytes do not depend on AgentCipher. The header bytes themselves are
 * compared as literal hex.
 */
#include "AgentCipher.h"
#include "Crypter.h"
#include "DModule.h"

#include <QTest>

namespace {

QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(text);
}

QByteArray Encrypt(const QByteArray& message, const QByteArray& key)
{
    TCrypter crypter;
    // Action, key type, key and data are all set before Execute, which replaces DataStr with its
    // result.
    crypter.Action = crEncrypt;
    crypter.KeyType = 1;
    crypter.KeyStr = key;
    crypter.DataStr = message;
    crypter.Execute();
    return crypter.DataStr;
}

// The key the cipher falls back to when a header announces none.
QByteArray DefaultKey()
{
    TCrypter crypter;
    crypter.Action = crDecrypt;
    crypter.KeyType = 1;
    // A one-byte message is decrypted with no key set, so KeyStr afterwards holds whatever key the
    // crypter chose by itself.
    crypter.DataStr = "x";
    crypter.Execute();
    return crypter.KeyStr;
}

const QByteArray Message = Hex("d70bc0a8010a000000000a000001");

} // namespace

// The cipher header around every agent message, both ways.
class TestAgentCipher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encryptFrame_headerFreshKeyAndEncipheredMessage()
    {
        const QByteArray sent = TDModule::EncryptFrame(Message);
        // Five header bytes, a 15-byte key, then the message. The 14-byte Message therefore gives
        // a 34-byte frame.
        QCOMPARE(sent.size(), 20 + Message.size());
        QCOMPARE(sent.left(5), Hex("af01000000"));
        const QByteArray key = sent.mid(5, 15);
        // Every byte of the generated key has to stay below 0xFF.
        for (const char byte : key)
            QVERIFY(static_cast<quint8>(byte) <= 254);
        QCOMPARE(sent.mid(20), Encrypt(Message, key));
        QVERIFY(sent.mid(20) != Message);
        // The agent reads it with the key type byte as sent (bit 7 clear).
        QCOMPARE(AgentCipher::Decipher(sent, false).value(), Message);
        // Two calls with the same message must produce different keys.
        QVERIFY(TDModule::EncryptFrame(Message).mid(5, 15) != key); // a new key every time
    }

    void encryptFrame_refusesEmptyAndOverlongMessages()
    {
        QVERIFY(TDModule::EncryptFrame({}).isEmpty());
        // 256 bytes is refused, while the 255-byte message below still makes a full round trip, so
        // 255 is the longest message accepted.
        QVERIFY(TDModule::EncryptFrame(QByteArray(256, 'a')).isEmpty());
        const QByteArray longest(255, 'a');
        QCOMPARE(AgentCipher::Decipher(TDModule::EncryptFrame(longest), false).value(), longest);
    }

    void decryptFrame_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray key = Hex("0102030405060708090a0b0c0d0e0f");
        const QByteArray enciphered = Encrypt(Message, key);
        QTest::newRow("agent header") << Hex("af810000 02") + key + enciphered << Message;
        QTest::newRow("shorter key") << Hex("a3810000 02") + key.left(3) + Encrypt(Message, key.left(3)) << Message;
        QTest::newRow("zero-length key: default key")
            << Hex("a0810000 02") + Encrypt(Message, DefaultKey()) << Message;
        QTest::newRow("plain message") << Message << Message;
        // Behind the header marker, what does not decipher is no message at all.
        QTest::newRow("key type byte below 0x80") << Hex("af010000 02") + key + enciphered << QByteArray();
        QTest::newRow("unknown key type 0x82") << Hex("af820000 02") + key + enciphered << QByteArray();
        QTest::newRow("unknown key type 0xFF") << Hex("afff0000 02") + key + enciphered << QByteArray();
        QTest::newRow("too long for the cipher") << Hex("af810000 02") + key + QByteArray(256, '\xB7') << QByteArray();
        QTest::newRow("header only") << Hex("a0810000 02") << QByteArray();
        QTest::newRow("key without message") << Hex("af810000 02") + key << QByteArray();
        QTest::newRow("cut inside the header") << Hex("af81") << QByteArray();
    }
    void decryptFrame()
    {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, expected);
        // Comparing hex with spaces shows the differing bytes readably when a row fails.
        QCOMPARE(TDModule::DecryptFrame(received).toHex(' '), expected.toHex(' '));
    }

    void deviceType_fromHeaderBytes3And4()
    {
        // Key type 0x81 and device type 0x0004 end up in the header, as the next check shows.
        const QByteArray answer = AgentCipher::Encipher(Hex("b70500"), 0x81, 0x0004);
        QCOMPARE(answer.left(5), Hex("af81000004"));
        QCOMPARE(AgentCipher::DeviceType(answer).value(), Hex("0004"));
        QCOMPARE(TDModule::DecryptFrame(answer), Hex("b70500"));
        // DeviceType gives nothing for a header cut before byte 4, or for bytes that do not start
        // with a header.
        QVERIFY(!AgentCipher::DeviceType(Hex("af810000")));
        QVERIFY(!AgentCipher::DeviceType(Hex("b7070002")));
    }
};

QTEST_GUILESS_MAIN(TestAgentCipher)
#include "tst_agentcipher.moc"
