/*
 * Keeps a process-wide pointer to an installed Clock, falling back to a static SystemClock that
 * reads wall time from Qt and monotonic time from std::chrono::steady_clock.
 */
#include "common/clock.h"

#include <chrono>

namespace qev {

namespace {
const SystemClock systemClock;
const Clock* installedClock = nullptr;
} // namespace

const Clock& Clock::current() {
    return installedClock ? *installedClock : systemClock;
}

void Clock::install(const Clock* clock) {
    installedClock = clock;
}

qint64 SystemClock::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

qint64 SystemClock::monotonicMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace qev
