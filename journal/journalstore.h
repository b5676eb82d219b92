#pragma once

#include "journal/journalentry.h"

#include <QList>
#include <QString>

class QSqlError;

namespace qev {

// The record's SQLite file through Qt SQL, used from one thread only (its connection is that
// thread's). The writer keeps one open for writing; readers (the window's other days, qev-tool)
// open their own while the program writes, which the write-ahead log allows.
class JournalStore {
public:
    enum class Fault { None, Full, Busy, Damaged, Unwritable };

    explicit JournalStore(QString path);
    ~JournalStore();
    JournalStore(const JournalStore&) = delete;
    JournalStore& operator=(const JournalStore&) = delete;

    // Writing: creates the folder (0700) and the file (0600), the write-ahead log and the tables,
    // and checks that the file is a sound database. maxPageCount > 0 caps the file (a full disk
    // in tests).
    bool OpenForWriting(qint64 maxPageCount = 0);
    // Reading only; fails when the file does not exist.
    bool OpenForReading();
    bool IsOpen() const { return m_open; }
    // 0 lifts the cap (SQLite's own largest).
    bool SetMaxPageCount(qint64 pages);

    // Every entry in one transaction; on failure nothing of the batch is kept.
    bool Write(const QList<JournalEntry>& batch);
    bool WriteMissed(const QList<MissedEntry>& missed);
    // Removes every day before cutoff; the number of rows removed, -1 on failure.
    int RemoveDaysBefore(const QDate& cutoff);

    JournalDay ReadDay(const QDate& day);
    QList<QDate> Days();

    Fault LastFault() const { return m_fault; }
    QString LastError() const { return m_error; }
    const QString& Path() const { return m_path; }

private:
    bool Exec(const QString& sql);
    bool Fail(const QSqlError& error);
    bool WriteEntry(const JournalEntry& entry);
    void Close();

    QString m_path;
    QString m_connection;
    bool m_open = false;
    Fault m_fault = Fault::None;
    QString m_error;
};

} // namespace qev
