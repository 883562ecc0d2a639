#pragma once

#include "common/Result.h"

#include <QString>

// Of any number of concurrent starts exactly one holds the guard: an exclusive, non-waiting
// lock on "instance.lock" in the runtime directory. On Linux an abstract local socket, named
// for the user and the runtime directory's path, is bound first: it needs no directory at all,
// so the guard holds even where the runtime directory cannot be used (another user's, or the
// /tmp name taken with no usable home), and the kernel drops it with the process too. The kernel
// drops the lock with the process, so a start after the holder has ended succeeds. On Windows the
// guard is the named auto-reset event "Tachora": the first start creates it signalled and takes the
// signal with a 10 ms wait; a later start finds it unsignalled. The system drops the event with its
// last handle.
class InstanceGuard
{
public:
    InstanceGuard() = default;
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard&) = delete;
    InstanceGuard& operator=(const InstanceGuard&) = delete;

    enum class Outcome
    {
        Acquired,
        HeldElsewhere
    };
    // Never waits. Fails when it cannot tell whether another start holds the guard.
    // directoryUsable: the runtime directory is this user's and private (RuntimeDir::ensure);
    // when it is not, the lock file is not made there and the abstract socket alone guards.
    Result<Outcome> tryAcquire(const QString& runtimeDir, bool directoryUsable = true);
    bool isHeld() const;

private:
    // The system's own: the lock file and the abstract socket here, the event's HANDLE on
    // Windows.
    int m_fd = -1;
    int m_socket = -1;
    void* m_event = nullptr;
};
