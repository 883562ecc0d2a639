#pragma once

#include "trip/TripRecord.h"

#include <QtGlobal>

// One record of the trip log with the id that edits and deletions refer to.
struct TripLogEntry
{
    qint64 id = 0;
    TripRecord record;

    bool operator==(const TripLogEntry&) const = default;
};

// A record and its row among the records a filter passes, in index order.
struct TripLogPlace
{
    qsizetype row = 0;
    TripLogEntry entry;
};
