#include "platform/InstanceGuard.h"

#include <QCoreApplication>

#include <windows.h>

namespace {
constexpr DWORD kWaitMs = 10;
}

bool InstanceGuard::isHeld() const
{
    return m_event != nullptr;
}

InstanceGuard::~InstanceGuard()
{
    if (m_event)
        CloseHandle(static_cast<HANDLE>(m_event));
}

// The runtime directory plays no part: the event's name is the same for every start.
Result<InstanceGuard::Outcome> InstanceGuard::tryAcquire(const QString&, bool)
{
    if (m_event)
        return Outcome::Acquired;
    // Created signalled: the first start takes the signal, and nobody gives it back while
    // the handle lives.
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, L"Tachora");
    if (!event)
        return Failure(QCoreApplication::translate("InstanceGuard",
                                                   "cannot create the instance event: error %1")
                           .arg(GetLastError()));
    switch (WaitForSingleObject(event, kWaitMs)) {
    case WAIT_OBJECT_0:
        m_event = event;
        return Outcome::Acquired;
    case WAIT_TIMEOUT:
        CloseHandle(event);
        return Outcome::HeldElsewhere;
    default: {
        const QString error = QCoreApplication::translate(
                                  "InstanceGuard", "cannot wait for the instance event: error %1")
                                  .arg(GetLastError());
        CloseHandle(event);
        return Failure(error);
    }
    }
}
