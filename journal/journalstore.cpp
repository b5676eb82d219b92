#include "journal/journalstore.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace qev {

namespace {

// Passed as QSQLITE_BUSY_TIMEOUT, so a locked file is retried for up to 200 ms before a statement
// reports busy.
constexpr int kBusyTimeoutMs = 200;

QString NextConnectionName() {
    // Qt SQL names connections process-wide, so each store takes the next serial; the atomic
    // counter keeps stores made on different threads from sharing a name.
    static QAtomicInt serial;
    return QStringLiteral("qev-journal-%1").arg(serial.fetchAndAddRelaxed(1));
}

// Every statement is IF NOT EXISTS, so running the list on each open leaves an existing file
// alone; the UNIQUE key on wins is what lets INSERT OR IGNORE drop a repeat of the same lot at the
// same price on the same day.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS sessions(id INTEGER PRIMARY KEY, day TEXT NOT NULL, member TEXT NOT NULL, "
    "sign_in_ms INTEGER NOT NULL, sign_out_ms INTEGER)",
    "CREATE TABLE IF NOT EXISTS bids(id INTEGER PRIMARY KEY, day TEXT NOT NULL, at_ms INTEGER NOT NULL, "
    "lane INTEGER, site INTEGER, exhibit INTEGER, price INTEGER, outcome INTEGER, reason TEXT, router "
    "INTEGER)",
    "CREATE TABLE IF NOT EXISTS wins(id INTEGER PRIMARY KEY, day TEXT NOT NULL, at_ms INTEGER NOT NULL, "
    "lane INTEGER, site INTEGER, exhibit INTEGER, price INTEGER, car_name TEXT, model_year TEXT, "
    "grade_total TEXT, grade_exterior TEXT, grade_interior TEXT, photo TEXT, answer TEXT, answered_ms "
    "INTEGER, "
    "UNIQUE(day, lane, site, exhibit, price))",
    "CREATE TABLE IF NOT EXISTS missed(id INTEGER PRIMARY KEY, day TEXT NOT NULL, at_ms INTEGER NOT NULL, "
    "kind TEXT, detail TEXT)",
    "CREATE INDEX IF NOT EXISTS bids_day ON bids(day)",
    "CREATE INDEX IF NOT EXISTS wins_day ON wins(day)",
    "CREATE INDEX IF NOT EXISTS sessions_day ON sessions(day)",
    "CREATE INDEX IF NOT EXISTS missed_day ON missed(day)",
};

const char* const kTables[] = {"sessions", "bids", "wins", "missed"};

QString DayText(const QDate& day) {
    // ISO yyyy-MM-dd text sorts as the dates do, which is why day < ? in RemoveDaysBefore compares
    // correctly as strings.
    return day.toString(Qt::ISODate);
}

QString DayText(qint64 atMs) {
    return DayText(JournalDayOf(atMs));
}

bool MakePrivateFolder(const QString& folder) {
    // mkpath also succeeds on an existing folder, and the folder is then narrowed to owner-only
    // each time; failing to set that counts as failing to create it.
    if (!QDir().mkpath(folder))
        return false;
    return QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

JournalStore::JournalStore(QString path)
    : m_path(std::move(path))
    , m_connection(NextConnectionName()) {}

JournalStore::~JournalStore() {
    Close();
}

void JournalStore::Close() {
    // Nothing to remove when this store never added its connection, as before its first open.
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The inner scope destroys this QSqlDatabase handle before removeDatabase, so Qt does not
        // find the connection still in use when removing it.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

bool JournalStore::Fail(const QSqlError& error) {
    m_error = error.text();
    // The native code may be an extended one; its low byte is SQLite's primary result code, which
    // is all the switch needs.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    switch (code) {
    case 13: // SQLITE_FULL
        m_fault = Fault::Full;
        break;
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        m_fault = Fault::Busy;
        break;
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
    case 23: // SQLITE_AUTH
        m_fault = Fault::Unwritable;
        break;
    // Codes not listed, such as the plain SQL error of a missing table, count as Damaged.
    default: // corrupt, not a database and anything unforeseen
        m_fault = Fault::Damaged;
        break;
    }
    // Always false, so callers can end with return Fail(...).
    return false;
}

bool JournalStore::Exec(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(sql))
        return Fail(q.lastError());
    // finish releases the statement at once so it holds nothing past this call.
    q.finish();
    return true;
}

bool JournalStore::OpenForWriting(qint64 maxPageCount) {
    // Any earlier connection is removed and the fault cleared before the new open starts.
    Close();
    m_fault = Fault::None;
    const QFileInfo info(m_path);
    if (!MakePrivateFolder(info.absolutePath())) {
        m_fault = Fault::Unwritable;
        m_error = QStringLiteral("cannot create the folder");
        return false;
    }
    // The file is created empty here so its owner-only permissions are set before SQLite writes to
    // it; SQLite takes an empty file as a new database.
    if (!info.exists()) {
        QFile f(m_path);
        if (!f.open(QIODevice::WriteOnly)) {
            m_fault = Fault::Unwritable;
            m_error = f.errorString();
            return false;
        }
    }
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    // A failure from here on leaves the connection registered with m_open false; the next open or
    // Close removes it.
    if (!db.open())
        return Fail(db.lastError());
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        return Fail(check.lastError());
    // Only a first row reading ok counts as sound; any other row, or none, is refused as Damaged
    // before the tables are touched.
    const bool sound = check.next() && check.value(0).toString() == QStringLiteral("ok");
    check.finish(); // an open statement would keep a read transaction
    if (!sound) {
        m_fault = Fault::Damaged;
        m_error = QStringLiteral("quick_check failed");
        return false;
    }
    QSqlQuery wal(db);
    // WAL lets readers on their own connections read while this one writes, and the mode is kept
    // in the file for later opens.
    if (!wal.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
        return Fail(wal.lastError());
    wal.finish();
    // A process kill keeps every committed row; only a power cut may lose the last ones.
    if (!Exec(QStringLiteral("PRAGMA synchronous=NORMAL")))
        return false;
    // Only a positive cap is applied at open; 0 leaves SQLite's default, which SetMaxPageCount can
    // change later.
    if (maxPageCount > 0 && !Exec(QStringLiteral("PRAGMA max_page_count=%1").arg(maxPageCount)))
        return false;
    for (const char* statement : kSchema)
        if (!Exec(QString::fromLatin1(statement)))
            return false;
    // Set only after every step has succeeded, so a half-finished open leaves the writing and
    // reading methods refusing.
    m_open = true;
    return true;
}

bool JournalStore::SetMaxPageCount(qint64 pages) {
    // Needs an open store; a non-positive count sends the large fallback the header calls SQLite's
    // own largest, which lifts a test cap.
    return m_open && Exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages > 0 ? pages : 4294967294LL));
}

bool JournalStore::OpenForReading() {
    Close();
    m_fault = Fault::None;
    // A missing file is reported as Unwritable, and unlike OpenForWriting nothing is created.
    if (!QFileInfo::exists(m_path)) {
        m_fault = Fault::Unwritable;
        m_error = QStringLiteral("no record at %1").arg(m_path);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(kBusyTimeoutMs));
    if (!db.open())
        return Fail(db.lastError());
    QSqlQuery check(db);
    // Counting wins shows the file is a database holding the record's tables before the store
    // counts as open; a failure goes through Fail like any SQL error.
    if (!check.exec(QStringLiteral("SELECT count(*) FROM wins")))
        return Fail(check.lastError());
    check.finish();
    m_open = true;
    return true;
}

bool JournalStore::WriteEntry(const JournalEntry& entry) {
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Each entry kind maps to one statement bound in column order; the day column is always
    // derived from atMs, never passed in.
    if (const auto* b = std::get_if<BidEntry>(&entry)) {
        q.prepare(QStringLiteral("INSERT INTO bids(day, at_ms, lane, site, exhibit, price, outcome, reason, "
                                 "router) VALUES(?,?,?,?,?,?,?,?,?)"));
        q.addBindValue(DayText(b->atMs));
        q.addBindValue(b->atMs);
        q.addBindValue(b->lane);
        q.addBindValue(b->site);
        q.addBindValue(b->exhibit);
        q.addBindValue(b->price);
        q.addBindValue(b->outcome);
        // reason and answer bytes are stored as Latin-1 text, and ReadDay turns them back with
        // toLatin1.
        q.addBindValue(QString::fromLatin1(b->reason));
        q.addBindValue(b->router);
    } else if (const auto* w = std::get_if<WonLot>(&entry)) {
        // The same report shown again is the same win.
        q.prepare(
            QStringLiteral("INSERT OR IGNORE INTO wins(day, at_ms, lane, site, exhibit, price, car_name, "
                           "model_year, grade_total, grade_exterior, grade_interior, photo) "
                           "VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"));
        q.addBindValue(DayText(w->atMs));
        q.addBindValue(w->atMs);
        q.addBindValue(w->lane);
        q.addBindValue(w->site);
        q.addBindValue(w->exhibit);
        q.addBindValue(w->price);
        q.addBindValue(w->carName);
        q.addBindValue(w->modelYear);
        q.addBindValue(w->gradeTotal);
        q.addBindValue(w->gradeExterior);
        q.addBindValue(w->gradeInterior);
        // answer and answered_ms stay NULL, which is what marks the win as pending for the answer
        // update below.
        q.addBindValue(w->photo);
    } else if (const auto* a = std::get_if<AnswerEntry>(&entry)) {
        // The latest win of this lot that is still unanswered.
        q.prepare(
            QStringLiteral("UPDATE wins SET answer = ?, answered_ms = ? WHERE id = (SELECT id FROM wins "
                           "WHERE lane = ? AND site = ? AND exhibit = ? AND price = ? AND answer IS NULL "
                           "ORDER BY id DESC LIMIT 1)"));
        // The match ignores the day, and a lot with no unanswered win updates zero rows, which
        // still counts as success.
        q.addBindValue(QString::fromLatin1(a->answer));
        q.addBindValue(a->atMs);
        q.addBindValue(a->lane);
        q.addBindValue(a->site);
        q.addBindValue(a->exhibit);
        q.addBindValue(a->price);
    } else if (const auto* s = std::get_if<SessionEntry>(&entry)) {
        if (s->signIn) {
            q.prepare(QStringLiteral("INSERT INTO sessions(day, member, sign_in_ms) VALUES(?,?,?)"));
            q.addBindValue(DayText(s->atMs));
            q.addBindValue(s->member);
            q.addBindValue(s->atMs);
        } else {
            // Sign-out closes the member's newest open session; with none open the update touches
            // no row and succeeds.
            q.prepare(
                QStringLiteral("UPDATE sessions SET sign_out_ms = ? WHERE id = (SELECT id FROM sessions "
                               "WHERE member = ? AND sign_out_ms IS NULL ORDER BY id DESC LIMIT 1)"));
            q.addBindValue(s->atMs);
            q.addBindValue(s->member);
        }
    }
    if (!q.exec())
        return Fail(q.lastError());
    return true;
}

bool JournalStore::Write(const QList<JournalEntry>& batch) {
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // All entries share one transaction, so the batch is kept whole or not at all; an empty batch
    // commits nothing and returns true.
    if (!db.transaction())
        return Fail(db.lastError());
    for (const JournalEntry& entry : batch) {
        if (!WriteEntry(entry)) {
            // WriteEntry has already recorded the failing entry's error; rollback only discards
            // the rows before it.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        // Fail runs before rollback so the commit's own error, such as a full disk, is what
        // LastFault reports.
        Fail(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

bool JournalStore::WriteMissed(const QList<MissedEntry>& missed) {
    if (!m_open)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return Fail(db.lastError());
    for (const MissedEntry& m : missed) {
        // The same all-or-nothing rule as Write, with a fresh query for each entry.
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO missed(day, at_ms, kind, detail) VALUES(?,?,?,?)"));
        q.addBindValue(DayText(m.atMs));
        q.addBindValue(m.atMs);
        q.addBindValue(m.kind);
        q.addBindValue(m.detail);
        if (!q.exec()) {
            Fail(q.lastError());
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        Fail(db.lastError());
        db.rollback();
        return false;
    }
    return true;
}

int JournalStore::RemoveDaysBefore(const QDate& cutoff) {
    if (!m_open)
        return -1;
    int removed = 0;
    // Each DELETE runs outside a transaction and takes effect on its own, so a -1 can follow
    // tables already pruned; the count sums rows across all four tables.
    for (const char* table : kTables) {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE day < ?").arg(QString::fromLatin1(table)));
        q.addBindValue(DayText(cutoff));
        if (!q.exec()) {
            Fail(q.lastError());
            return -1;
        }
        removed += q.numRowsAffected();
    }
    return removed;
}

JournalDay JournalStore::ReadDay(const QDate& day) {
    JournalDay out;
    out.day = day;
    if (!m_open)
        return out;
    // One forward-only query object serves the four SELECTs; a failed one leaves its list empty
    // without setting a fault.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QString key = DayText(day);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(
        QStringLiteral("SELECT member, sign_in_ms, sign_out_ms FROM sessions WHERE day = ? ORDER BY id"));
    q.addBindValue(key);
    // A NULL sign_out_ms reads as 0, the open-session value SessionRow expects.
    if (q.exec())
        while (q.next())
            out.sessions.append({q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong()});
    q.prepare(QStringLiteral("SELECT at_ms, lane, site, exhibit, price, outcome, reason, router FROM bids "
                             "WHERE day = ? ORDER BY id"));
    q.addBindValue(key);
    if (q.exec())
        while (q.next()) {
            BidEntry b;
            b.atMs = q.value(0).toLongLong();
            b.lane = q.value(1).toInt();
            b.site = q.value(2).toInt();
            b.exhibit = q.value(3).toInt();
            b.price = q.value(4).toInt();
            b.outcome = q.value(5).toInt();
            b.reason = q.value(6).toString().toLatin1();
            b.router = q.value(7).toInt();
            out.bids.append(b);
        }
    // Wins are ordered by win time with id breaking ties; the other lists keep insertion order by
    // id.
    q.prepare(
        QStringLiteral("SELECT at_ms, lane, site, exhibit, price, car_name, model_year, grade_total, "
                       "grade_exterior, grade_interior, photo, answer, answered_ms FROM wins WHERE day = ? "
                       "ORDER BY at_ms, id"));
    q.addBindValue(key);
    if (q.exec())
        while (q.next()) {
            WonLot w;
            w.atMs = q.value(0).toLongLong();
            w.lane = q.value(1).toInt();
            w.site = q.value(2).toInt();
            w.exhibit = q.value(3).toInt();
            w.price = q.value(4).toInt();
            w.carName = q.value(5).toString();
            w.modelYear = q.value(6).toString();
            w.gradeTotal = q.value(7).toString();
            w.gradeExterior = q.value(8).toString();
            w.gradeInterior = q.value(9).toString();
            w.photo = q.value(10).toString();
            // A NULL answer becomes an empty byte array, the pending state.
            w.answer = q.value(11).toString().toLatin1();
            w.answeredMs = q.value(12).toLongLong();
            out.wins.append(w);
        }
    q.prepare(QStringLiteral("SELECT at_ms, kind, detail FROM missed WHERE day = ? ORDER BY id"));
    q.addBindValue(key);
    if (q.exec())
        while (q.next())
            out.missed.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

QList<QDate> JournalStore::Days() {
    QList<QDate> days;
    if (!m_open)
        return days;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // UNION drops duplicate days and the ORDER BY sorts the whole union, so each day appears once,
    // oldest first; a day holding only missed rows is not listed.
    if (q.exec(
            QStringLiteral("SELECT day FROM wins UNION SELECT day FROM bids UNION SELECT day FROM sessions "
                           "ORDER BY day")))
        while (q.next())
            days.append(QDate::fromString(q.value(0).toString(), Qt::ISODate));
    return days;
}

} // namespace qev
