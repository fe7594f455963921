/*
 * Keeps one process-wide list of device pointers in insertion order, refusing null and duplicates
 * and never deleting anything.
 */
#include "DeviceSet.h"

TDeviceSet& TDeviceSet::Instance()
{
    static TDeviceSet set;
    return set;
}

bool TDeviceSet::Add(TDevice* device)
{
    if (!device || FItems.contains(device))
        return false;
    FItems.append(device);
    return true;
}

bool TDeviceSet::Remove(TDevice* device)
{
    return FItems.removeOne(device);
}

bool TDeviceSet::Contains(const TDevice* device) const
{
    return device && FItems.contains(device);
}
