/*
 * Checks that PendingWrites filters a queue of hex command lines down to the lines it keeps, in
 * their queued order. The expected list shows that the choice turns on more than the first byte:
 * "CC" alone is dropped while "CC" followed by bytes is kept, and "D7 12 1D" is dropped while "D7
 * 12 05 …" is kept.
 */
#include "PendingWrites.h"

#include <QTest>

// Which queued lines survive a page change: the operator's stored commands.
class TestPendingWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedCommandsSurvive_readsAreDropped()
    {
        const QStringList queued{QStringLiteral("D7 01"),
                                 QStringLiteral("D7 01 0A 01 01 05"),
                                 QStringLiteral("B7 07"),
                                 QStringLiteral("CC"),
                                 QStringLiteral("CC 04 07 14 1F 08 0F 1E"),
                                 QStringLiteral("D7 0A 00"),
                                 QStringLiteral("D7 12 1D"),
                                 QStringLiteral("D7 12 05 4C 69 6E 6B"),
                                 QStringLiteral("D8"),
                                 QStringLiteral("EC"),
                                 QStringLiteral("FD"),
                                 QStringLiteral("DA")};
        const QStringList writes{QStringLiteral("D7 01 0A 01 01 05"), QStringLiteral("CC 04 07 14 1F 08 0F 1E"),
                                 QStringLiteral("D7 0A 00"), QStringLiteral("D7 12 05 4C 69 6E 6B"),
                                 QStringLiteral("FD"), QStringLiteral("DA")};
        // Comparing the whole list checks order as well as content, so a filter that reordered or
        // repeated lines would fail.
        QCOMPARE(PendingWrites(queued), writes);
    }
};

QTEST_GUILESS_MAIN(TestPendingWrites)
#include "tst_pendingwrites.moc"
