#pragma once

#include <QtGlobal>

struct TripRecord;

// Where a finished trip goes. The sink takes every record it is given: into the trip log at
// once, or kept until the log can take it (TripSaver), so the caller clears the trip totals
// either way. append() tells whether the record is in the log already.
class TripRecordSink
{
public:
    virtual ~TripRecordSink() = default;
    virtual bool append(const TripRecord& record) = 0;
    // The running trip as it stands now, kept durably so that a power cut or a kill costs only
    // what came after it; the next append() (the trip ended) replaces it.
    virtual void checkpoint(const TripRecord& running) { Q_UNUSED(running); }
};
