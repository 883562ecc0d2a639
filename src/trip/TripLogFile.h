#pragma once

#include "common/Result.h"
#include "platform/FileAccess.h"

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class Clock;
class ErrorReporter;

// The trip log's file and its connection through the file's life. A missing file is an empty
// log; the file is created at the first write. A file that is not SQLite, fails the quick
// check, or holds no trip log of our schema is reported, set aside under a new name next to
// it, never written to, and a fresh log starts in its place.
//
// A log another program holds locked fails at once (after kBusyTimeoutMs). A log that cannot
// be opened for writing (its directory or the file read-only) is opened read-only, so its
// trips and its tank are still read; it is opened for writing again at the next write once the
// file system allows it. Before each write the file is checked to be the one that was opened:
// a log deleted or replaced meanwhile is reported and the write goes to a new log in its
// place.
class TripLogFile
{
public:
    // How long a write waits for a lock another program holds before it fails.
    static constexpr int kBusyTimeoutMs = 20;

    enum class State
    {
        Closed,
        NoFile,   // open, the file does not exist yet: it is created at the first write
        Ready,    // open on a valid file
        ReadOnly, // open for reading only (or a missing file that cannot be created here)
        Failed,   // open, but the file cannot be used; writes fail
    };

    // changed: called when any record may read differently now (another file took the
    // log's place, a file that could not be read can be now).
    TripLogFile(QString filePath, Clock& clock, ErrorReporter& errors,
                std::function<void()> changed);
    ~TripLogFile();
    TripLogFile(const TripLogFile&) = delete;
    TripLogFile& operator=(const TripLogFile&) = delete;

    const QString& filePath() const { return m_filePath; }
    State state() const { return m_state; }
    const QSqlDatabase& db() const { return m_db; }
    // Open on a file whose records can be read.
    bool readable() const;

    // (Re)opens the file, for writing where it can be, else for reading: done, or why the log
    // cannot take writes now (it may still be read).
    Result<void> open();
    void close();
    // Makes the file ready to be written now, opening or creating it again as needed; or why
    // it cannot be.
    Result<void> ensureWritable();
    // Whether the log would take a write now, without writing one: a log opened read-only or
    // not at all is opened again when the file system allows writing; a missing file counts as
    // writable when it could be created.
    Result<void> checkWritable();

private:
    enum class Access
    {
        ReadWrite,
        ReadOnly,
        Immutable, // read-only where not even the shared-memory file can be made
    };

    State attach(bool create);
    State attachReadOnly();
    State ready();
    Result<void> openConnection(Access access);
    void closeConnection();
    bool setAside(const QString& problem);
    Result<void> replaceVanished();
    // The state's answer to whether the log takes writes: done, or m_problem.
    Result<void> writability() const;

    QString m_filePath;
    Clock& m_clock;
    ErrorReporter& m_errors;
    std::function<void()> m_changed;
    QString m_connectionName;
    QSqlDatabase m_db;
    State m_state = State::Closed;
    // Why the latest attempt could not make the file writable.
    QString m_problem;
    std::optional<FileAccess::Identity> m_identity; // of the file opened for writing
    std::array<std::optional<FileAccess::Identity>, 3> m_companions; // its -wal, -shm, -journal
};
