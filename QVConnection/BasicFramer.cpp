#include "BasicFramer.h"

#include <algorithm>
#include <array>

namespace {

struct TIdentity {
    QByteArrayView text;
    qint32 subclass;
    int skip; // bytes before the message data
};

constexpr std::array<TIdentity, 3> Identities{{
    {"Ziz622-1", 2, 9},
    {"Ziz1G-1", 3, 8},
    {"Ziz1G-2", 4, 8},
}};

constexpr qint32 BasicClass = 1;

} // namespace

void TBasicFramer::Accept(QByteArrayView body)
{
    // The identification texts hold no zero byte, so the text before the
    // body's first zero starts with one exactly when the body does.
    for (const TIdentity& identity : Identities) {
        if (body.startsWith(identity.text)) {
            QueueMessage(body.sliced(std::min<qsizetype>(identity.skip, body.size())).toByteArray());
            SetDeviceClass(BasicClass, identity.subclass);
            return;
        }
    }
    QueueMessage(body.toByteArray());
    if (body.size() == 2)
        SetDeviceClass(BasicClass, 1);
    else
        SetDeviceClass(NoDeviceClass, 0);
}
