#pragma once

#include <QList>

class TDevice;

// The link heads that have been found, process-wide. It never frees them.
class TDeviceSet {
public:
    // The one set of the running program.
    static TDeviceSet& Instance();

    // False for null or a head already in the set.
    bool Add(TDevice* device);
    // False when the head is not in the set; the head itself stays alive.
    bool Remove(TDevice* device);
    bool Contains(const TDevice* device) const;

private:
    QList<TDevice*> FItems; // not owned
};
