#pragma once

// What every benchmark here measures with.

#include <QDir>
#include <QEventLoop>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <memory>

namespace Bench {

// CPU time of the whole process (all threads, user and system), seconds.
inline double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Runs the event loop for ms milliseconds, sleeping when there is nothing to do, so a CPU
// figure taken around it is the program's own.
inline void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Where a benchmark writes its files: the directory given as its first argument, or a temporary
// one in the working directory (named after the benchmark), removed at the end.
class WorkDirectory
{
public:
    WorkDirectory(const QStringList& arguments, const char* benchName)
    {
        if (arguments.size() > 1) {
            m_path = arguments.at(1);
        } else {
            m_temporary = std::make_unique<QTemporaryDir>(
                QDir::current().filePath(QLatin1String(benchName) + QStringLiteral("-XXXXXX")));
            m_path = m_temporary->path();
        }
    }
    QString path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_temporary;
    QString m_path;
};

} // namespace Bench
