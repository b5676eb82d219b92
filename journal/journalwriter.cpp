/*
 * Keeps the record on a thread of its own. Post and the destructor only touch the shared queue
 * under m_lock. Run opens the store, prunes days and photos older than keepMonths, reports the day
 * read back, then takes the whole queue as one batch and hands it to Handle outside the lock.
 * Handle copies won lots' photos, writes the batch, retries a busy file, remembers entries lost to
 * a full disk, and sets a damaged file aside to start afresh.
 */
#include "journal/journalwriter.h"

#include "journal/journalstore.h"
#include "journal/writerpriority.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace qev {

namespace {

// Entries missed on a full disk are remembered up to this many, then only counted.
constexpr qsizetype kMissedKept = 10000;
// Photos larger than this are not copied, and their entry keeps no photo name.
constexpr qint64 kPhotoMaxBytes = 16 * 1024 * 1024;
// Extra tries after the first while the store reports Busy, so a batch is written at most four
// times before it counts as failed.
constexpr int kBusyRetries = 3;

// Photos sit in a "photos" folder beside the record file, so /data/j.db gives /data/photos.
QString PhotoFolder(const QString& path) {
    return QFileInfo(path).absolutePath() + QStringLiteral("/photos");
}

} // namespace

// Both caps start equal, so the first Handle has no cap change to apply.
JournalWriter::JournalWriter(Options options, Events events)
    : m_options(std::move(options))
    , m_events(std::move(events))
    , m_pageCap(m_options.maxPageCount)
    , m_appliedCap(m_options.maxPageCount) {
    m_thread = std::thread([this] { Run(); });
}

// m_stop is set under the lock before the notify, so Run cannot miss it between its check and its
// wait. Run drains the queue before it leaves, so join waits for those writes.
JournalWriter::~JournalWriter() {
    {
        std::lock_guard guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

// Callable from any thread. Once the store is off, posted entries are still taken and counted as
// missed.
void JournalWriter::Post(JournalEntry entry) {
    {
        std::lock_guard guard(m_lock);
        m_queue.append(std::move(entry));
    }
    m_wake.notify_one();
}

bool JournalWriter::WaitIdle(int timeoutMs) {
    std::unique_lock guard(m_lock);
    // Run notifies m_idle after startup and whenever a batch leaves the queue empty. The Starting
    // check keeps this false until OpenStore has settled the mode.
    return m_idle.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] {
        return m_queue.isEmpty() && !m_busy && m_mode.load() != Mode::Starting;
    });
}

// Locked because the worker thread writes m_asidePath.
QString JournalWriter::SetAsidePath() const {
    std::lock_guard guard(m_lock);
    return m_asidePath;
}

// Does nothing unless both a receiver and a fault callback are set. The words are captured by
// value so they outlive this call.
void JournalWriter::Tell(const QString& words) {
    if (m_events.receiver && m_events.fault)
        QMetaObject::invokeMethod(
            m_events.receiver, [fault = m_events.fault, words] { fault(words); }, Qt::QueuedConnection);
}

// Closes the store first so its file can be renamed. The aside name is the path plus ".damaged-"
// and a timestamp, with "-1", "-2" and so on added until the name is unused.
bool JournalWriter::SetAsideAndRestart() {
    m_store.reset();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_options.path + QStringLiteral(".damaged-") + stamp;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = m_options.path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    // A missing main file counts as moved. Side files follow it under the aside name, or are
    // deleted when they cannot be renamed, so none is left beside the new file.
    bool moved = !QFileInfo::exists(m_options.path) || QFile::rename(m_options.path, aside);
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = m_options.path + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !QFile::rename(side, aside + QLatin1String(suffix)))
            QFile::remove(side);
    }
    if (moved) {
        std::lock_guard guard(m_lock);
        m_asidePath = aside;
    }
    m_store = std::make_unique<JournalStore>(m_options.path);
    // Success needs both the move and a fresh open. Otherwise the store is dropped, and Handle
    // counts every later batch as missed.
    if (moved && m_store->OpenForWriting(m_options.maxPageCount)) {
        Tell(QStringLiteral("記録ファイルが壊れているか使えないため別に保存し、新しい記録を始めました。"
                            "オークションはそのまま続けられます。"));
        return true;
    }
    m_store.reset();
    m_mode = Mode::Off;
    Tell(QStringLiteral("記録ファイルに書き込めないため、この起動中の記録を止めました。"
                        "オークションはそのまま続けられます。"));
    return false;
}

// Only a file that cannot be created and does not exist turns the record off at once. Every other
// failed open goes through SetAsideAndRestart.
bool JournalWriter::OpenStore() {
    m_store = std::make_unique<JournalStore>(m_options.path);
    if (m_store->OpenForWriting(m_options.maxPageCount))
        return true;
    // A file we cannot create at all (no folder) is not set aside: there is nothing to move.
    if (m_store->LastFault() == JournalStore::Fault::Unwritable && !QFileInfo::exists(m_options.path)) {
        m_store.reset();
        m_mode = Mode::Off;
        Tell(QStringLiteral("記録ファイルを作れないため、この起動中の記録を止めました。"
                            "オークションはそのまま続けられます。"));
        return false;
    }
    return SetAsideAndRestart();
}

// Only subfolders whose names parse as ISO dates are looked at. A folder dated on the cutoff
// itself stays.
void JournalWriter::RemoveOldPhotos(const QDate& cutoff) {
    QDir photos(PhotoFolder(m_options.path));
    for (const QString& name : photos.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDate day = QDate::fromString(name, Qt::ISODate);
        if (day.isValid() && day < cutoff)
            QDir(photos.filePath(name)).removeRecursively();
    }
}

// Runs before the write so that each entry carries w->photo, a name relative to the record's
// folder. An entry whose source is missing, too large or not a file, or whose folder cannot be
// made, is still written without a photo.
void JournalWriter::KeepPhotos(QList<JournalEntry>& batch) {
    for (JournalEntry& entry : batch) {
        auto* w = std::get_if<WonLot>(&entry);
        if (!w || w->photoSource.isEmpty())
            continue;
        const QFileInfo source(w->photoSource);
        if (!source.isFile() || source.size() > kPhotoMaxBytes)
            continue;
        const QString name = KeptPhotoName(*w);
        const QString target = QFileInfo(m_options.path).absolutePath() + QLatin1Char('/') + name;
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder))
            continue;
        for (const QString& f : {PhotoFolder(m_options.path), folder})
            QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // An earlier copy is removed first because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(target);
        if (QFile::copy(w->photoSource, target)) {
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            w->photo = name;
        }
    }
}

// Every entry is counted, but only the first kMissedKept are described. For example, a three-entry
// batch arriving with 9999 kept adds 3 to the total and 1 description.
void JournalWriter::NoteMissed(const QList<JournalEntry>& batch) {
    m_missedTotal += batch.size();
    for (const JournalEntry& entry : batch)
        if (m_missed.size() < kMissedKept)
            m_missed.append(DescribeMissed(entry));
}

void JournalWriter::Handle(QList<JournalEntry>& batch) {
    if (!m_store) {
        NoteMissed(batch);
        return;
    }
    // The cap from SetMaxPageCount is applied here, on the thread that uses the store, and only
    // when it has changed.
    if (const qint64 cap = m_pageCap.load(); cap != m_appliedCap) {
        m_store->SetMaxPageCount(cap);
        m_appliedCap = cap;
    }
    KeepPhotos(batch);
    QElapsedTimer timer;
    timer.start();
    bool ok = m_store->Write(batch);
    // Another process writing for a moment (each try waits the busy timeout) is not a damaged file.
    for (int retry = 0; !ok && m_store->LastFault() == JournalStore::Fault::Busy && retry < kBusyRetries;
         ++retry)
        ok = m_store->Write(batch);
    if (!ok && m_store->LastFault() == JournalStore::Fault::Full) {
        // Only the first entry of a full-disk run sends the message. Later ones find m_missed
        // non-empty and stay silent until it is cleared.
        if (m_missed.isEmpty())
            Tell(QStringLiteral("ディスクがいっぱいのため、記録できない項目があります。"
                                "オークションはそのまま続けられます。"));
        NoteMissed(batch);
    } else if (!ok) {
        // A damaged, locked or vanished file: start a fresh one and write the batch there.
        if (SetAsideAndRestart())
            ok = m_store->Write(batch);
        if (!ok)
            NoteMissed(batch);
    }
    // The timer started after KeepPhotos, so this covers the writes, the retries and any restart,
    // but not the photo copying.
    const qint64 us = timer.nsecsElapsed() / 1000;
    if (us > m_worstUs.load())
        m_worstUs = us;
    ++m_writes;
    // Remembered entries are written only after a write succeeds and shows there is room again.
    // They are kept if that write fails.
    if (ok && m_store && !m_missed.isEmpty() && m_store->WriteMissed(m_missed))
        m_missed.clear();
}

void JournalWriter::Run() {
    LowerThisThreadsPriority();
    JournalDay today;
    today.day = QDate::currentDate();
    if (OpenStore()) {
        // The cutoff is keepMonths months before today, less one more day. Only days before it are
        // removed.
        const QDate cutoff = today.day.addMonths(-m_options.keepMonths).addDays(-1);
        m_store->RemoveDaysBefore(cutoff);
        RemoveOldPhotos(cutoff);
        today = m_store->ReadDay(today.day);
        m_mode = Mode::On;
    }
    // Sent even when the store did not open; today then holds only the date.
    if (m_events.receiver && m_events.loaded)
        QMetaObject::invokeMethod(
            m_events.receiver, [loaded = m_events.loaded, today] { loaded(today); }, Qt::QueuedConnection);
    std::unique_lock guard(m_lock);
    // Wakes WaitIdle callers that began during startup, now that the mode has left Starting.
    m_idle.notify_all();
    for (;;) {
        m_wake.wait(guard, [this] { return m_stop || !m_queue.isEmpty(); });
        if (m_queue.isEmpty())
            break; // stopping, and nothing left to write
        QList<JournalEntry> batch;
        // Swapping takes everything queued at once and leaves m_queue empty for Post. m_busy keeps
        // WaitIdle false while the batch is written without the lock.
        batch.swap(m_queue);
        m_busy = true;
        guard.unlock();
        Handle(batch);
        guard.lock();
        m_busy = false;
        if (m_queue.isEmpty())
            m_idle.notify_all();
    }
    m_idle.notify_all();
    guard.unlock();
    // The store is closed after the lock is released, so Post and WaitIdle are not held up by the
    // close.
    m_store.reset();
}

} // namespace qev
