/*
 * Queues each good frame's data as a message, then sets class 2, subclass 1.
 */
#include "FutureFramer.h"

void TFutureFramer::Accept(QByteArrayView body)
{
    QueueMessage(body.toByteArray());
    SetDeviceClass(2, 1);
}
