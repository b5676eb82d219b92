#pragma once

#include <QDateTime>
#include <QtGlobal>

namespace qev {

// The one source of "now": wall time for what is shown and for the server's clock, monotonic
// time for durations (bid windows, locks, deadlines, watchdogs, retries), which a system clock
// set back or forward must not stretch or cut. Tests install a ManualClock and move time
// instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch (UTC).
    virtual qint64 nowMs() const = 0;
    // Milliseconds from an arbitrary start that never goes back; only differences mean anything.
    virtual qint64 monotonicMs() const = 0;

    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // The clock in use; the system clock unless a test installed another.
    static const Clock& current();
    // Installs clock (not owned) as the current one; nullptr restores the system clock.
    static void install(const Clock* clock);
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    qint64 monotonicMs() const override;
};

class ManualClock final : public Clock {
public:
    // Both readings start at startMs and move together unless the wall time is stepped.
    explicit ManualClock(qint64 startMs = 1'700'000'000'000)
        : m_now(startMs)
        , m_monotonic(startMs) {}
    qint64 nowMs() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }
    // Sets the wall time only, as a system clock being set does.
    void setNowMs(qint64 ms) { m_now = ms; }
    void stepWall(qint64 ms) { m_now += ms; }
    // Time passing: both readings move.
    void advance(qint64 ms) {
        m_now += ms;
        m_monotonic += ms;
    }

private:
    qint64 m_now;
    qint64 m_monotonic;
};

// Installs a clock for the lifetime of the guard (tests).
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock) { Clock::install(&clock); }
    ~ScopedClock() { Clock::install(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace qev
