/*
 * Turns each configurator page into the hex read requests that fetch its fields from the agent.
 * Refreshing a page empties its fields, removes its reads from KnownReads and replaces the send
 * queue with those reads. The IP, SNMP, Communities and Traps pages take their reads from
 * AgentFields in field order. Device and Clock have fixed lists, and the ZIZ list grows with the
 * row count. IsReadRequest checks a line against every page's reads, collected once using the
 * largest ZIZ list.
 */
#include "AgentPages.h"

#include "AgentFields.h"
#include "CommandQueue.h"

#include <QSet>

namespace AgentPages {

namespace {

QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* line : lines)
        out << QString::fromLatin1(line);
    return out;
}

// The read requests of the page's fields in their order, each once.
QStringList FieldReads(TAgentPage page)
{
    QStringList reads;
    // Several fields can share one read request; the check keeps each read once, at the place of
    // the first field that needs it.
    for (const TAgentField& field : AgentFields::OfPage(page))
        if (!reads.contains(field.Read))
            reads << field.Read;
    return reads;
}

// Traps also empties its address list and entry box before falling through to set its fields to
// their Cleared values.
void Clear(TAgentPage page, TAgentSettings& s)
{
    switch (page) {
    case apPort:
        break;
    case apDevice:
        for (QString* label : {&s.LbDvClassName, &s.LBDvType, &s.LBDvHardware, &s.LBDvSwVersion, &s.LBDvVersDate,
                               &s.LBDvSerialCode})
            label->clear();
        break;
    case apTraps:
        s.EdTrapAddress.clear();
        s.LBTrapAddresses.clear();
        [[fallthrough]];
    case apIp:
    case apSnmp:
    case apCommunities:
        for (const TAgentField& field : AgentFields::OfPage(page))
            field.Set(s, field.Cleared);
        break;
    case apClock:
        s.EdDate.clear();
        s.EdTime.clear();
        break;
    case apZiz:
        // Caption, slot and port come from the device type and stay; only what the agent answered
        // is emptied.
        for (TZizRow& row : s.LVZiz) {
            row.ConnectionState.clear();
            row.Description.clear();
        }
        break;
    }
}

} // namespace

QStringList ReadRequests(TAgentPage page, int zizRows)
{
    switch (page) {
    case apPort:
        return {};
    case apDevice:
        return Lines({"B7 07", "B7 05", "B7 01", "B7 02", "B7 04", "B7 06", "EC"});
    case apIp:
    case apSnmp:
    case apCommunities:
    case apTraps:
        return FieldReads(page);
    case apClock:
        return Lines({"CC"});
    case apZiz: {
        QStringList lines;
        // One description read per row, then D8 once after all of them.
        for (int row = 0; row < zizRows; ++row)
            lines << ZizDescriptionRead(row);
        return lines << QStringLiteral("D8");
    }
    }
    return {};
}

QString ZizDescriptionRead(int row)
{
    // Rows 0 and 1 have their own requests; from row 2 the row follows as two upper-case hex
    // digits, so row 10 gives D7 12 0A and row 29 gives D7 12 1D.
    if (row < 2)
        return row == 0 ? QStringLiteral("D7 10") : QStringLiteral("D7 11");
    return QStringLiteral("D7 12 %1").arg(row, 2, 16, QLatin1Char('0')).toUpper();
}

bool IsReadRequest(const QString& line)
{
    // Built on the first call, with MostZizRows so that every possible ZIZ description read
    // counts, whatever list is shown; Port has no reads and is left out.
    static const QSet<QString> reads = [] {
        QSet<QString> all;
        for (const TAgentPage page : {apDevice, apIp, apSnmp, apCommunities, apTraps, apClock, apZiz})
            for (const QString& read : ReadRequests(page, MostZizRows))
                all.insert(read);
        return all;
    }();
    return reads.contains(line);
}

void ForgetAnswers(TAgentPage page, TAgentSettings& settings)
{
    // MostZizRows makes reads of rows beyond the current list forgotten too.
    for (const QString& read : ReadRequests(page, MostZizRows))
        settings.KnownReads.remove(read);
}

void Refresh(TAgentPage page, TAgentSettings& settings, TCommandQueue& sendQueue)
{
    // Fields are emptied and their reads forgotten before the reads are queued, so they stay empty
    // until the answers arrive.
    Clear(page, settings);
    ForgetAnswers(page, settings);
    if (page != apPort)
        sendQueue.Replace(ReadRequests(page, static_cast<int>(settings.LVZiz.size())));
}

} // namespace AgentPages
