#pragma once

#include <QtGlobal>

// A full disk on demand, for the tests of the writes that must be all or nothing (the
// settings, the running trip's checkpoint, the kept trips, a CSV export): while a FailAfter
// lives, the durable writes of this process (FileAccess, DurableFile) take that many more
// bytes and then fail as a full disk fails. No root and no small file system needed.
namespace WriteFaults {

class FailAfter
{
public:
    explicit FailAfter(qint64 bytes);
    ~FailAfter();
    FailAfter(const FailAfter&) = delete;
    FailAfter& operator=(const FailAfter&) = delete;
};

// How many of count bytes the next write may pass: count, unless a FailAfter is running out.
// Fewer than count: the write passes those and then fails as if the disk were full.
qint64 allowed(qint64 count);

} // namespace WriteFaults
