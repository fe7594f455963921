#include "FutureFramer.h"

void TFutureFramer::Accept(const TCommBytes& body)
{
    QueueMessage(body);
    SetDeviceClass(2, 1);
}
