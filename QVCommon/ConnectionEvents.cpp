/*
 * Interface ids under which connection and message listeners are filed in TEventListenerList.
 */
#include "ConnectionEvents.h"

const QUuid IConnectionListener::IID{QStringLiteral("{AA23FFC2-8696-11D5-A0E1-00B0D07BC83E}")};
const QUuid IMessageListener::IID{QStringLiteral("{AA23FFC3-8696-11D5-A0E1-00B0D07BC83E}")};
