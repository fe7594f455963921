/*
 * Helpers shared by the link head tests. Bytes turns hex text into message bytes. Describe and
 * Missing flatten every status of a head into "key=text" strings, so a test can check only the
 * entries it names. TEventLog is a listener that records each announcement as the attribute
 * numbers set in it. Missing calls Describe afresh on each call, so it compares against the head
 * as it is at that moment.
 */
#pragma once

#include "HexBin.h"
#include "LinkHead.h"

#include <QStringList>

#include <functional>

inline TCommBytes Bytes(const QString& hex)
{
    return THexBin::HexToBin(hex);
}

// Every status of a link head as "key=text", e.g. "loopback=Local Loopback",
// "power=Overloaded: 160/148", "serial=Not Available".
inline QStringList Describe(TLinkHead& head)
{
    // The table holds pointers to the statuses the head returns by reference, so the texts are
    // read when the loop runs. The order here is the order of the returned list: there are 18
    // entries, and "serial" comes last.
    const std::pair<const char*, const TStatusType*> statuses[] = {
        {"fsRx", &head.GetFreeSpaceReceive()},
        {"fsTx", &head.GetFreeSpaceTransmit()},
        {"fiberRx", &head.GetFiberReceive()},
        {"fiberTx", &head.GetFiberTransmit()},
        {"temperature", &head.GetTemperature()},
        {"heater", &head.GetHeater()},
        {"testMode", &head.GetTestMode()},
        {"cable", &head.GetCableTestResult()},
        {"systemTest", &head.GetActiveSystemTestResult()},
        {"loopback", &head.GetLoopback()},
        {"output", &head.GetOutputPower()},
        {"power", &head.GetInputPower()},
        {"aux", &head.GetAuxiliarySwitch()},
        {"firmware", &head.GetFirmwareVersion()},
        {"auxText", &head.GetAuxiliaryText()},
        {"build", &head.GetBuildString()},
        {"flash", &head.GetFlashRevision()},
        {"serial", &head.GetSerialNumberStatus()},
    };
    QStringList described;
    for (const auto& [key, status] : statuses)
        described << QString::fromLatin1(key) + QLatin1Char('=') + status->GetText();
    return described;
}

// The expected entries the description lacks.
inline QStringList Missing(TLinkHead& head, const QStringList& expected)
{
    const QStringList described = Describe(head);
    QStringList missing;
    // Matching is exact string equality, so an entry that differs only by trailing spaces counts
    // as missing. The entries keep the order of expected.
    for (const QString& entry : expected)
        if (!described.contains(entry))
            missing << entry;
    return missing;
}

// Writes down each link head event as the attribute numbers it carries,
// e.g. "8 11".
class TEventLog : public ILinkHeadListener {
public:
    void LinkHeadEvent(const TLinkHeadEvent& event) override
    {
        QStringList numbers;
        // Every attribute from 0 up to MaxAttribute inclusive is checked. An event with no
        // attribute set is logged as an empty string, which the tests write as "".
        for (int number = 0; number <= event.MaxAttribute(); ++number)
            if (event.IsSet(number))
                numbers << QString::number(number);
        events << numbers.join(QLatin1Char(' '));
        // The callback runs after the entry is recorded, so this event stays in the log even when
        // the callback changes the head.
        if (onEvent)
            onEvent(event);
    }

    QStringList events;
    std::function<void(const TLinkHeadEvent&)> onEvent;
};
