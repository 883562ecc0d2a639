#include "platform/PowerEvents.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace {

// WM_POWERBROADCAST to any of the program's windows, by its event code (wParam): 0 and 1 are
// the queries before a suspend or standby, 6, 7 and 8 the resumes. Every other code, among
// them the suspend itself (4) and the automatic resume (18), is left alone.
class PowerBroadcastFilter : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit PowerBroadcastFilter(PowerEvents& events) : QObject(&events), m_events(events)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PowerBroadcastFilter() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_POWERBROADCAST)
            return false;
        switch (msg->wParam) {
        case 0: // PBT_APMQUERYSUSPEND
        case 1: // PBT_APMQUERYSTANDBY
            QMetaObject::invokeMethod(&m_events, "onPrepareForSleep", Q_ARG(bool, true));
            break;
        case 6: // PBT_APMRESUMECRITICAL
        case 7: // PBT_APMRESUMESUSPEND
        case 8: // PBT_APMRESUMESTANDBY
            QMetaObject::invokeMethod(&m_events, "onPrepareForSleep", Q_ARG(bool, false));
            break;
        default:
            break;
        }
        // A posted broadcast comes through the event dispatcher, which asks for no result.
        if (result)
            *result = 0;
        return true;
    }

private:
    PowerEvents& m_events;
};

} // namespace

PowerEvents::PowerEvents(QObject* parent) : QObject(parent)
{
    if (QCoreApplication::instance()) {
        new PowerBroadcastFilter(*this);
        m_connected = true;
    }
}

void PowerEvents::onPrepareForSleep(bool start)
{
    if (start)
        Q_EMIT suspendQuery();
    else
        Q_EMIT resumed();
}
