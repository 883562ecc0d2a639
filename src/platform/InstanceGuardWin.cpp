#include "platform/InstanceGuard.h"

#include <windows.h>

namespace {
constexpr DWORD kWaitMs = 10;
}

InstanceGuard::~InstanceGuard()
{
    if (m_event)
        CloseHandle(static_cast<HANDLE>(m_event));
}

// The runtime directory plays no part: the event's name is the same for every start.
InstanceGuard::Result InstanceGuard::tryAcquire(const QString&)
{
    if (m_event)
        return Result::Acquired;
    // Created signalled: the first start takes the signal, and nobody gives it back while
    // the handle lives.
    HANDLE event = CreateEventW(nullptr, FALSE, TRUE, L"Tachora");
    if (!event) {
        m_error = QStringLiteral("cannot create the instance event: error %1").arg(GetLastError());
        return Result::Failed;
    }
    switch (WaitForSingleObject(event, kWaitMs)) {
    case WAIT_OBJECT_0:
        m_event = event;
        return Result::Acquired;
    case WAIT_TIMEOUT:
        CloseHandle(event);
        return Result::HeldElsewhere;
    default:
        m_error =
            QStringLiteral("cannot wait for the instance event: error %1").arg(GetLastError());
        CloseHandle(event);
        return Result::Failed;
    }
}
