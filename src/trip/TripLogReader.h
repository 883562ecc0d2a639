#pragma once

#include "common/Result.h"
#include "trip/TripLogEntry.h"
#include "trip/TripLogFilter.h"

#include <QString>

#include <functional>

// Reads a trip log file on a connection of its own, read-only, for any thread: an export or
// a chart of a long log reads while the program goes on writing. The file is never written
// (not even its journal mode), so a log that another program holds open, or a damaged one,
// stays as it is; the records are those of one snapshot, however the log is written meanwhile.
namespace TripLogReader {

// Hands each record that passes the filter to visit, in index order, until visit returns
// false. Fails with what kept it from reading (no such file, not a trip log, ...).
Result<void> read(const QString& filePath, const TripLogFilter& filter,
                  const std::function<bool(const TripLogEntry&)>& visit);

} // namespace TripLogReader
