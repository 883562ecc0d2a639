#pragma once

#include "common/Result.h"

#include <QString>

// Of any number of concurrent starts exactly one holds the guard: an exclusive, non-waiting
// lock on "instance.lock" in the runtime directory. The kernel drops the lock with the
// process, so a start after the holder has ended succeeds. On Windows the guard is the named
// auto-reset event "Tachora": the first start creates it signalled and takes the signal with a
// 10 ms wait; a later start finds it unsignalled. The system drops the event with its last
// handle.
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
    Result<Outcome> tryAcquire(const QString& runtimeDir);
#ifdef Q_OS_WIN
    bool isHeld() const
    {
        return m_event != nullptr;
    }
#else
    bool isHeld() const
    {
        return m_fd >= 0;
    }
#endif

private:
#ifdef Q_OS_WIN
    void* m_event = nullptr; // HANDLE
#else
    int m_fd = -1;
#endif
};
