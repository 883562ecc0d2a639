#include "platform/RuntimeDir.h"

#include <QCoreApplication>
#include <QDir>

// On Windows nothing of the program lives in the directory (the instance guard is a named
// event, hosts reach the program by window messages); it is the user's own temporary
// directory, which no other user can reach.
namespace RuntimeDir {

Places placesOfThisProcess()
{
    Places places;
    places.own = qEnvironmentVariable("TACHORA_RUNTIME_DIR");
    places.sharedTemp = QDir::tempPath();
    return places;
}

QString resolve(const Places& places)
{
    if (!places.own.isEmpty())
        return places.own;
    return QDir(places.sharedTemp).filePath(QStringLiteral("tachora"));
}

QString path()
{
    return resolve(placesOfThisProcess());
}

Result<void> ensure(const QString& dir)
{
    if (!QDir().mkpath(dir))
        return Failure(
            QCoreApplication::translate("RuntimeDir", "cannot create the runtime directory %1")
                .arg(dir));
    return {};
}

} // namespace RuntimeDir
