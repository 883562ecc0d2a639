// Plays logind on a private bus (run under dbus-run-session with the system bus pointed at
// the session bus) and checks that its sleep signals reach the program.
#include "platform/PowerEvents.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

// Each test makes its own PowerEvents, which listens on the system bus, and then sends the signals
// itself as logind would.
class TestPowerEvents : public QObject
{
    Q_OBJECT

    static void emitPrepareForSleep(bool start)
    {
        // The signal uses logind's object path, interface and name. Its bool argument is true
        // before sleep and false after waking.
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << start;
        QVERIFY(QDBusConnection::systemBus().send(signal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!QDBusConnection::systemBus().isConnected())
            QSKIP("no bus to play logind on; run under dbus-run-session");
        // The test takes logind's service name on the bus, once for all tests; registerService
        // fails if another connection already owns that name.
        QVERIFY(
            QDBusConnection::systemBus().registerService(QStringLiteral("org.freedesktop.login1")));
    }

    void prepareForSleepBecomesTheSuspendQueryAndTheResume()
    {
        PowerEvents power;
        QCOMPARE(power.isConnected(), true);
        QSignalSpy query(&power, &PowerEvents::suspendQuery);
        QSignalSpy resumed(&power, &PowerEvents::resumed);
        // True must raise only suspendQuery and false only resumed. The count checked after each
        // send shows that neither signal leaks into the other.
        emitPrepareForSleep(true);
        QTRY_COMPARE(query.count(), 1);
        QCOMPARE(resumed.count(), 0);
        emitPrepareForSleep(false);
        QTRY_COMPARE(resumed.count(), 1);
        QCOMPARE(query.count(), 1);
    }

    void aSignalOfTheSameNameOnAnotherInterfaceIsIgnored()
    {
        PowerEvents power;
        QSignalSpy query(&power, &PowerEvents::suspendQuery);
        QDBusMessage other = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                        QStringLiteral("org.example.Other"),
                                                        QStringLiteral("PrepareForSleep"));
        other << true;
        // Only the interface differs from the signal that logind would send.
        QDBusConnection::systemBus().send(other);
        // No signal is expected here, so there is nothing to wait for; a fixed pause gives a
        // wrongly routed delivery time to arrive before the count is checked.
        QTest::qWait(200);
        QCOMPARE(query.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestPowerEvents)
#include "test_power_events.moc"
