#include "BasicFramer.h"

#include <array>

namespace {

struct TIdentity {
    const char* text;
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

void TBasicFramer::Accept(const TCommBytes& body)
{
    const QByteArrayView text = QByteArrayView(body).first(body.indexOf('\0') < 0 ? body.size() : body.indexOf('\0'));
    for (const TIdentity& identity : Identities) {
        if (text.startsWith(QByteArrayView(identity.text))) {
            QueueMessage(body.mid(identity.skip));
            SetDeviceClass(BasicClass, identity.subclass);
            return;
        }
    }
    QueueMessage(body);
    if (body.size() == 2)
        SetDeviceClass(BasicClass, 1);
    else
        SetDeviceClass(NoDeviceClass, 0);
}
