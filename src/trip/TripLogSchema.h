#pragma once

#include "common/Result.h"

#include <QSqlDatabase>
#include <QString>

// The trip log's schema: the trip table (MainTable) and its index (MainTableIndex1), the
// fill-up table (FillUps), and the marks in the file's header that tell a trip log of ours
// from any other SQLite file. Schema 2 added the fill-up table; a log of schema 1 is upgraded
// in place when it is opened for writing (its trips untouched), and read as it is otherwise.
namespace TripLogSchema {

constexpr int kVersion = 2;
constexpr int kOldestVersion = 1;
// Stored in the file header so that a foreign SQLite file is told apart from ours: "TCDS".
constexpr qint32 kApplicationId = 0x54434453;

// What a look at an open file found.
struct Inspection
{
    enum class Kind
    {
        Valid,    // a trip log of a schema this program reads
        Empty,    // an empty database (a file created but not yet written): a log without trips
        Damaged,  // not SQLite, failing the quick check, or no trip log of ours
        Unusable, // it could not be read (locked, say): nothing is known of its content
    };
    Kind kind = Kind::Unusable;
    // Why it is damaged or unusable.
    QString problem;
    qint64 version = 0;
};

// Looks at the file on the connection; reads only, so that a file that turns out not to be
// ours is left untouched.
Inspection inspect(const QSqlDatabase& db);

// Write-ahead log with full synchronisation for the writes on the connection.
Result<void> prepareConnection(const QSqlDatabase& db);
// Makes the tables of a new log, in one transaction.
Result<void> create(const QSqlDatabase& db);
// Brings a valid log of this version to the current schema: the index and the fill-up table
// made again where they were lost (a file edited by hand), schema 1 upgraded.
Result<void> mend(const QSqlDatabase& db, qint64 version);

// Whether the log has its index, which the queries are held to.
Result<bool> hasIndex(const QSqlDatabase& db);

} // namespace TripLogSchema
