#pragma once

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariantMap>

// The trip log of a working directory read as the tests compare it: straight from the file,
// by column name, apart from the program's own reading of it.
namespace TripLogRows {

// The fields of the only trip in the log; empty when there is none or more than one.
// `connection` names the SQL connection, one per log read in a test.
inline QVariantMap onlyTrip(const QString& workDir, const QString& connection)
{
    QVariantMap trip;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QDir(workDir).filePath(QStringLiteral("Tachora.cds")));
        if (!db.open())
            return trip;
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT * FROM MainTable")) && q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                trip.insert(q.record().fieldName(i), q.value(i));
            if (q.next())
                trip.clear();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return trip;
}

// A stored time of day ("hh:mm:ss.zzz") in milliseconds.
inline qint64 msOfDay(const QVariant& text)
{
    return QTime::fromString(text.toString(), Qt::ISODateWithMs).msecsSinceStartOfDay();
}

} // namespace TripLogRows
