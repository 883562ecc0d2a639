// qserialprobe: the same exchange as serialprobe through QSerialPort, blocking
// (waitForReadyRead) or in an event loop (readyRead), to see whether Qt's Windows backend
// receives answers on a Wine COM port.
//
//   qserialprobe.exe PORT [SECONDS] [blocking|events]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: qserialprobe PORT [SECONDS] [blocking|events]\n");
        return 2;
    }
    const double seconds = args.size() > 2 ? args[2].toDouble() : 3.0;
    const bool events = args.size() > 3 && args[3] == QLatin1String("events");

    QSerialPort port(args[1]);
    port.setBaudRate(38400);
    if (!port.open(QIODevice::ReadWrite)) {
        std::printf("cannot open %s: %s\n", qPrintable(args[1]), qPrintable(port.errorString()));
        return 1;
    }
    QByteArray answer;
    long done = 0;
    long wakeups = 0;
    QElapsedTimer clock;
    clock.start();
    const char* request = "010C\r";

    if (!events) {
        port.write("ATE0\r");
        while (clock.elapsed() < seconds * 1000) {
            if (!port.waitForReadyRead(2000)) {
                std::printf("blocking: no answer within 2 s (%s)\n",
                            qPrintable(port.errorString()));
                break;
            }
            ++wakeups;
            answer += port.readAll();
            if (answer.contains('>')) {
                if (answer.contains("41 0C"))
                    ++done;
                answer.clear();
                port.write(request);
            }
        }
    } else {
        QObject::connect(&port, &QSerialPort::readyRead, [&] {
            ++wakeups;
            answer += port.readAll();
            if (answer.contains('>')) {
                if (answer.contains("41 0C"))
                    ++done;
                answer.clear();
                port.write(request);
            }
        });
        QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
        port.write("ATE0\r");
        app.exec();
    }
    const double elapsed = clock.elapsed() / 1000.0;
    std::printf("%-8s %6.1f exchanges/s  %ld ok  %ld readyRead wake-ups\n",
                events ? "events" : "blocking", done / elapsed, done, wakeups);
    return done > 0 ? 0 : 1;
}
