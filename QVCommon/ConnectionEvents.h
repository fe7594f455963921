#pragma once

#include "CommMessage.h"
#include "QVEvents.h"

enum TMessageEventKind : quint8 { meMessagesWaiting = 1 };

// Decoded messages wait at the source connection.
class TMessageEvent : public TEventObject {
public:
    TMessageEvent(const void* source, const TCommMessage* message, quint8 kind)
        : TEventObject(source), Message(message), Kind(kind) {}

    const TCommMessage* const Message; // not owned; the connection sends none
    const quint8 Kind;
};

enum TConnectionEventKind : quint8 { ceDeviceFound = 0, ceDeviceLost = 1, ceSearching = 2, ceClosed = 3 };

class TConnectionEvent : public TEventObject {
public:
    TConnectionEvent(const void* source, quint8 kind, qint32 deviceClass = 254, qint32 deviceSubclass = 0,
                     QString reason = {})
        : TEventObject(source), Kind(kind), DeviceClass(deviceClass), DeviceSubclass(deviceSubclass),
          Reason(std::move(reason)) {}

    const quint8 Kind;
    const qint32 DeviceClass; // 254 unless a device was found
    const qint32 DeviceSubclass;
    const QString Reason; // why the line closed (ceClosed); empty when not known
};

class IConnectionListener : public IEventListener {
public:
    static const QUuid IID;
    virtual void ConnectionEvent(const TConnectionEvent& event) = 0;
};

class IMessageListener : public IEventListener {
public:
    static const QUuid IID;
    virtual void MessageEvent(const TMessageEvent& event) = 0;
};
