#pragma once

#include "BasicFramer.h"
#include "Exception.h"
#include "ScriptedTransport.h"

// A line the test plays, with a 622 head at its far end that talks when the
// test says. The line can drop and then refuse to open, as the device of a
// pulled USB adapter does.
class TPlayed622Line : public TScriptedTransport {
public:
    // One status: the free-space signal received or not, and a power reading.
    void Talk(bool signal, char power = 0x50)
    {
        const char status = signal ? 0x03 : 0x02;
        Deliver(TBasicFramer().Frame(TCommMessage(QByteArrayLiteral("Ziz622-1") + '\0' + status + power)));
    }

    void SetOpen(bool open) override
    {
        if (open && refuse) {
            ++refused;
            throw Exception(QStringLiteral("No such device"));
        }
        TScriptedTransport::SetOpen(open);
    }

    bool refuse = false;
    int refused = 0;
};
