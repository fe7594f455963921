/*
 * Lays out the ZIZ rows for a device type code and formats the Clock page's date and time fields.
 */
#include "AgentSettings.h"

#include "Translation.h"
#include "Vendorize.h"

namespace {

TZizRow Row(int number, const QString& slot, int port)
{
    // Every row starts with the FE 01 type name as its connection state and no description.
    return {QStringLiteral("#%1").arg(number), slot, QString::number(port), DeviceTypeName(QStringLiteral("FE 01")), {}};
}

} // namespace

QList<TZizRow> ZizRowsFor(const QString& deviceType)
{
    QList<TZizRow> rows;
    // Codes starting 00 01 or 00 04 give the two local rows only, 00 02 gives 28 rack rows, and
    // any other code gives 30 rows.
    const bool small = deviceType.startsWith(QLatin1String("00 01")) || deviceType.startsWith(QLatin1String("00 04"));
    const bool rack = deviceType.startsWith(QLatin1String("00 02"));
    if (!rack) {
        const QString local = Tr("local");
        rows << Row(1, local, 1) << Row(2, local, 2);
    }
    if (small)
        return rows;
    // Rows #3 to #30: four ports per slot; a rack counts its slots down from 8.
    for (int index = 0; index < 28; ++index) {
        // For index 5 a rack gives slot 8 - 1 = 7, port 2, shown as 72; other devices give slot 1,
        // port 2.
        const int slot = rack ? 8 - index / 4 : index / 4;
        const int port = index % 4 + 1;
        rows << Row(index + 3, QString::number(slot), rack ? 10 * slot + port : port);
    }
    return rows;
}

TAgentSettings::TAgentSettings()
    : StatusPanel1(CurrentVendor().managerPacName), LVZiz(ZizRowsFor(QStringLiteral("00 00")))
{
}

void TAgentSettings::ShowDate(int year, int month, int day)
{
    EdDate = QString::asprintf("%04d-%02d-%02d", year, month, day);
}

void TAgentSettings::ShowTime(int hour, int minute, int second)
{
    EdTime = QString::asprintf("%02d:%02d:%02d", hour, minute, second);
}
