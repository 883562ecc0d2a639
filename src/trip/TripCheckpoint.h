#pragma once

#include "common/Result.h"
#include "trip/TripRecord.h"

#include <QString>

#include <optional>

// The running trip as it stood at its latest checkpoint, in a small file beside the trip log
// (the log's name + ".running"), so that a power cut or a kill costs at most the time since
// then. Each checkpoint replaces the file whole (a temporary file synced once and renamed over
// it), so the file never grows and a crash leaves the previous checkpoint or the new one. The
// file is one line in the format of the kept trips (PendingTrips::line), its CRC included.
class TripCheckpoint
{
public:
    explicit TripCheckpoint(QString filePath);

    QString filePath() const { return m_filePath; }

    // Done when the checkpoint is on disk.
    Result<void> write(const TripRecord& running);
    // The trip ended (written or kept): the checkpoint goes.
    void remove();

    enum class State
    {
        None,
        Read,
        Damaged,
        Unreadable
    };
    struct Content
    {
        State state = State::None;
        TripRecord record;
        QString problem; // why it could not be read
    };
    // What an earlier run left.
    Content read() const;

    // Keeps a damaged file aside under a name of its own (".damaged", "-2"...); its new name.
    QString setAside() const;

private:
    QString m_filePath;
};
