#include "platform/WriteFaults.h"

#include <algorithm>
#include <atomic>

namespace {

// Bytes left before the writes fail; negative: no fault is set. Atomic, as an export writes
// on a thread of its own.
std::atomic<qint64> s_left{-1};

} // namespace

namespace WriteFaults {

FailAfter::FailAfter(qint64 bytes)
{
    s_left = std::max<qint64>(bytes, 0);
}

FailAfter::~FailAfter()
{
    s_left = -1;
}

qint64 allowed(qint64 count)
{
    qint64 left = s_left.load();
    while (left >= 0) {
        const qint64 taken = std::min(left, count);
        if (s_left.compare_exchange_weak(left, left - taken))
            return taken;
    }
    return count;
}

} // namespace WriteFaults
