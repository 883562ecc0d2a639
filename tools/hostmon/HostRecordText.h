#pragma once

#include "host/CopyDataRecord.h"

#include <QString>

#include <cstdio>

// hostmon's line for one received record, the same whatever carried it: the channel (dwData),
// cbData, the value and the caption, tab-separated, or a JSON object; a block that does not
// have the export's layout is marked.
namespace HostRecordText {

QString describe(const CopyDataRecord& record, bool json);

// Writes the line and a newline in UTF-8 and flushes, so a reader sees each record at once.
void print(FILE* to, const QString& line);

} // namespace HostRecordText
