#pragma once

#include "journal/journalentry.h"

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qev {

class JournalStore;

// Writes the record on a thread of its own, so a slow or failing disk never holds up the event
// loop: posting an entry only queues it. Whatever the thread has to tell (the day read back at
// start, a fault) reaches the receiver's thread as a queued call.
class JournalWriter {
public:
    struct Options {
        QString path;
        qint64 maxPageCount = 0; // > 0 caps the file (a full disk in tests)
        int keepMonths = 13;
    };
    enum class Mode { Starting, On, Off };
    struct Events {
        QObject* receiver = nullptr; // outlives the writer; the calls below run on its thread
        std::function<void(const JournalDay& today)> loaded;
        std::function<void(const QString& words)> fault;
    };

    JournalWriter(Options options, Events events);
    ~JournalWriter(); // writes what is queued, then ends the thread
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    void Post(JournalEntry entry);
    // Moves the file's size cap (0 lifts it); taken before the next write. Tests stand a full disk
    // with it, then free it again.
    void SetMaxPageCount(qint64 pages) { m_pageCap = pages; }
    // Waits (bounded) until every posted entry has been handled; false on timeout.
    bool WaitIdle(int timeoutMs);

    Mode CurrentMode() const { return m_mode.load(); }
    // The longest single write (one transaction), in microseconds.
    qint64 WorstWriteUs() const { return m_worstUs.load(); }
    qint64 Writes() const { return m_writes.load(); }
    qint64 MissedCount() const { return m_missedTotal.load(); }
    // Where a damaged file went; empty when none was set aside.
    QString SetAsidePath() const;

private:
    void Run();
    bool OpenStore();
    bool SetAsideAndRestart();
    void Handle(QList<JournalEntry>& batch);
    void KeepPhotos(QList<JournalEntry>& batch);
    void RemoveOldPhotos(const QDate& cutoff);
    void Tell(const QString& words);
    void NoteMissed(const QList<JournalEntry>& batch);

    Options m_options;
    Events m_events;
    std::unique_ptr<JournalStore> m_store;
    QList<MissedEntry> m_missed; // waiting to be written once there is room again
    QString m_asidePath;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    QList<JournalEntry> m_queue;
    bool m_stop = false;
    bool m_busy = false;

    std::atomic<qint64> m_pageCap{0};
    qint64 m_appliedCap = 0;
    std::atomic<Mode> m_mode{Mode::Starting};
    std::atomic<qint64> m_worstUs{0};
    std::atomic<qint64> m_writes{0};
    std::atomic<qint64> m_missedTotal{0};
    std::thread m_thread; // last: starts once everything above exists
};

} // namespace qev
