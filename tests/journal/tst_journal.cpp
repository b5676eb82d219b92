// The dealer's record without a window: what is written comes back, the file is the owner's,
// faults (damaged, locked, unwritable, full) never stop the writer, old days go, and the CSV is
// what a spreadsheet (Python's csv module here) reads.
#include "journal/dealerjournal.h"
#include "journal/journalexport.h"
#include "journal/journalstore.h"
#include "journal/journalwriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

// Registers the writer's mode enum with Qt's meta-type system, so the fault test can use it as a
// QTest data column and QFETCH can read it back.
Q_DECLARE_METATYPE(qev::JournalWriter::Mode)

namespace {

constexpr int kWaitMs = 20000; // a bound, never a speed claim

qint64 Now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// Builds a won lot with fixed car details. An at of 0 means the current time. An exhibit above
// 10000 lands in lane 1, so Win(10045, ...) gets lane 1 and Win(45, ...) gets lane 0.
WonLot Win(int exhibit, int price, qint64 at = 0) {
    WonLot w;
    w.atMs = at ? at : Now();
    w.lane = exhibit > 10000 ? 1 : 0;
    w.site = 12;
    w.exhibit = exhibit;
    w.price = price;
    w.carName = QStringLiteral("プリウス Sツーリング");
    w.modelYear = QStringLiteral("H28");
    w.gradeTotal = QStringLiteral("4.5");
    w.gradeExterior = QStringLiteral("B");
    w.gradeInterior = QStringLiteral("C");
    return w;
}

// Builds a bid stamped now, on lane 0 and site 12, with the given outcome and optional reason
// bytes; the values follow BidEntry's aggregate order.
BidEntry Bid(int exhibit, int price, int outcome, const QByteArray& reason = {}) {
    return {Now(), 0, 12, exhibit, price, outcome, reason, 1};
}

// A writer with a fault sink, for one test.
struct Writer {
    // The writer's events name this receiver, so the loaded and fault callbacks are tied to an
    // object that lives exactly as long as the helper.
    QObject receiver;
    // Every fault message the writer reports, in order; tests compare its size to check that a
    // fault is told exactly once.
    QStringList told;
    JournalDay loaded;
    std::unique_ptr<JournalWriter> writer;

    // A maxPages of 0 leaves the file uncapped, as the full-disk test relies on when it sets the
    // count back to 0; that test passes 16 so the file fills after a few rows.
    explicit Writer(const QString& path, qint64 maxPages = 0) {
        JournalWriter::Events events;
        events.receiver = &receiver;
        events.loaded = [this](const JournalDay& day) { loaded = day; };
        events.fault = [this](const QString& words) { told.append(words); };
        writer =
            std::make_unique<JournalWriter>(JournalWriter::Options{path, maxPages, 13}, std::move(events));
    }
    // Waits for the writer's queue to drain, then runs the event loop once so callbacks queued to
    // the receiver reach told and loaded before the caller asserts. Returns false if kWaitMs
    // passed first.
    bool Idle() {
        const bool idle = writer->WaitIdle(kWaitMs);
        QCoreApplication::processEvents();
        return idle;
    }
};

// Opens a separate reading store on the same path, so it sees only what the writer's connection
// committed. A failed open yields an empty day, which makes the caller's counts fail rather than
// crash.
JournalDay ReadToday(const QString& path) {
    JournalStore store(path);
    if (!store.OpenForReading())
        return {};
    return store.ReadDay(QDate::currentDate());
}

} // namespace

class TestJournal : public QObject {
    Q_OBJECT

private slots:
    void writtenComesBackFromAnOwnerOnlyFile();
    void faultsSetTheFileAsideOrSwitchOff_data();
    void faultsSetTheFileAsideOrSwitchOff();
    void fullDiskRecordsWhatWasMissed();
    void oldDaysAreRemovedAtStart();
    void dealerJournalKeepsTheDaysWins();
    void csvReadsAsRowsInPython();
    void jsonHasTheWholeDay();
};

void TestJournal::writtenComesBackFromAnOwnerOnlyFile() {
    QTemporaryDir dir;
    // The data/QEV2016 folders do not exist yet in the temporary directory; the writer must create
    // them, and the permission checks below look at what it made.
    const QString path = dir.filePath(QStringLiteral("data/QEV2016/journal.sqlite"));
    {
        // The writer lives only to the end of this block; the sign-out posted last must still land
        // when it is destroyed.
        Writer w(path);
        w.writer->Post(SessionEntry{Now(), QStringLiteral("1001"), true});
        w.writer->Post(Bid(45, 1200, 0));
        w.writer->Post(Bid(45, 1210, 3, "FPLB=10:15:02.100<10:15:02.149"));
        w.writer->Post(Win(45, 1234));
        w.writer->Post(Win(48, 900));
        // Answers lot 45 after its win, so the first win comes back with answer "C" and a non-zero
        // answeredMs.
        w.writer->Post(AnswerEntry{Now(), 0, 12, 45, 1234, "C"});
        // An answer for a lot never won changes nothing.
        w.writer->Post(AnswerEntry{Now(), 0, 12, 99, 1, "C"});
        QVERIFY(w.Idle());
        QCOMPARE(w.writer->CurrentMode(), JournalWriter::Mode::On);
        QVERIFY(w.told.isEmpty());
        // Readers see the rows while the writer still holds the file.
        const JournalDay live = ReadToday(path);
        QCOMPARE(live.bids.size(), 2);
        // Posted without waiting for idle, so the signOutMs check below depends on the writer's
        // teardown finishing its queued work.
        w.writer->Post(SessionEntry{Now(), QStringLiteral("1001"), false});
    }
    const JournalDay day = ReadToday(path);
    QCOMPARE(day.sessions.size(), 1);
    QCOMPARE(day.sessions[0].member, QStringLiteral("1001"));
    QVERIFY(day.sessions[0].signOutMs >= day.sessions[0].signInMs);
    QCOMPARE(day.bids.size(), 2);
    QCOMPARE(day.bids[0].outcome, 0);
    QCOMPARE(day.bids[1].reason, QByteArray("FPLB=10:15:02.100<10:15:02.149"));
    QCOMPARE(day.bids[1].price, 1210);
    QCOMPARE(day.wins.size(), 2);
    QCOMPARE(day.wins[0].answer, QByteArray("C"));
    QVERIFY(day.wins[0].answeredMs > 0);
    QCOMPARE(day.wins[0].carName, QStringLiteral("プリウス Sツーリング"));
    // Lot 48 was never answered, so its answer stays empty; the answer for lot 99 created no row,
    // which leaves two wins.
    QCOMPARE(day.wins[1].answer, QByteArray());

    // The 0x0FFF mask drops the owner bits and keeps the user, group and other bits, so the file
    // must be readable and writable by the user and by nobody else.
    QCOMPARE(QFileInfo(path).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    const QFile::Permissions folder = QFileInfo(QFileInfo(path).absolutePath()).permissions();
    // The folder the writer made may keep owner rights, but it must grant no read or search rights
    // to group or others.
    QVERIFY(!(folder & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther)));
    {
        // A named connection keeps this probe apart from the default one. It is removed only after
        // the block ends, because Qt expects no QSqlDatabase handle to be alive when its
        // connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
}

void TestJournal::faultsSetTheFileAsideOrSwitchOff_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<JournalWriter::Mode>("mode");
    QTest::addColumn<bool>("setAside");
    // Three damaged or blocked files leave the writer On, with the old file moved aside. Only a
    // folder that cannot be made switches it Off, with nothing set aside.
    QTest::newRow("not a database") << QStringLiteral("garbage") << JournalWriter::Mode::On << true;
    QTest::newRow("cut short") << QStringLiteral("truncated") << JournalWriter::Mode::On << true;
    QTest::newRow("locked by another") << QStringLiteral("locked") << JournalWriter::Mode::On << true;
    QTest::newRow("folder cannot exist") << QStringLiteral("unwritable") << JournalWriter::Mode::Off << false;
}

void TestJournal::faultsSetTheFileAsideOrSwitchOff() {
    QFETCH(QString, fault);
    QFETCH(JournalWriter::Mode, mode);
    QFETCH(bool, setAside);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    // Holds the locked case's second connection open until the writer has met the lock; it stays
    // empty in the other rows.
    std::optional<QSqlDatabase> holder;
    if (fault == QStringLiteral("garbage")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes of 'x' with no database header at all.
        f.write(QByteArray(8192, 'x'));
    } else if (fault == QStringLiteral("truncated")) {
        {
            // Builds a real file first: 200 bids with 200-byte reasons make it many pages long, so
            // cutting it to a third loses real tables.
            Writer w(path);
            for (int i = 0; i < 200; ++i)
                w.writer->Post(Bid(45 + i, 1000 + i, 0, QByteArray(200, 'r')));
            QVERIFY(w.Idle());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Cuts the file to a third, then overwrites 4096 bytes from offset 1024 with 0xff, so the
        // pages that remain are damaged too.
        QVERIFY(f.resize(f.size() / 3));
        f.seek(1024);
        f.write(QByteArray(4096, '\xff'));
    } else if (fault == QStringLiteral("locked")) {
        {
            Writer w(path);
            w.writer->Post(Bid(45, 1000, 0));
            QVERIFY(w.Idle());
        }
        holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder->setDatabaseName(path);
        QVERIFY(holder->open());
        QSqlQuery q(*holder);
        // Exclusive locking mode plus an open exclusive transaction with a pending insert keeps
        // the file locked for as long as holder stays open, so the writer cannot get in.
        QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO bids(day, at_ms) VALUES('x', 1)")));
    } else {
        // A plain file named "file" takes the place of the path's first folder, so the writer
        // cannot create file/QEV2016.
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        path = dir.filePath(QStringLiteral("file/QEV2016/journal.sqlite"));
    }
    {
        // Every row posts the same three entries; when the writer stays On, they land in a new
        // file.
        Writer w(path);
        w.writer->Post(Bid(46, 1100, 0));
        w.writer->Post(Win(46, 1100));
        w.writer->Post(Bid(47, 1200, 0));
        QVERIFY(w.Idle());
        QCOMPARE(w.writer->CurrentMode(), mode);
        QTRY_COMPARE_WITH_TIMEOUT(w.told.size(), 1, kWaitMs); // in words, once
        QVERIFY(!w.told.first().isEmpty());
        const QString aside = w.writer->SetAsidePath();
        // Only the On rows expect a set-aside path that is non-empty and exists on disk; the
        // unwritable row expects none.
        QCOMPARE(!aside.isEmpty() && QFileInfo::exists(aside), setAside);
        // The lock is released inside the block, before the writer is destroyed.
        if (holder) {
            holder->rollback();
            holder->close();
        }
    }
    // The last handle is reset before removeDatabase, as Qt requires.
    holder.reset();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    // The new file holds only this row's posts (two bids and one win) and none of the old rows.
    if (mode == JournalWriter::Mode::On) {
        const JournalDay day = ReadToday(path);
        QCOMPARE(day.bids.size(), 2);
        QCOMPARE(day.wins.size(), 1);
    }
}

void TestJournal::fullDiskRecordsWhatWasMissed() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    Writer w(path, 16); // a few pages: the tables and little more
    QVERIFY(w.Idle());
    QCOMPARE(w.writer->CurrentMode(), JournalWriter::Mode::On);
    int posted = 0;
    // Posts one bid at a time and waits after each, so the first refused write shows up as soon as
    // it happens. The limit of 2000 posts ends the loop if the cap never takes effect.
    while (w.writer->MissedCount() == 0 && posted < 2000) {
        w.writer->Post(Bid(1000 + posted, 500, 0, QByteArray(300, 'r')));
        ++posted;
        QVERIFY(w.Idle());
    }
    QVERIFY2(w.writer->MissedCount() > 0, "the capped file never filled");
    // A few more while the file stays full.
    for (int i = 0; i < 5; ++i) {
        // These five are posted without waiting, while the file stays full, so all of them are
        // expected among the missed.
        w.writer->Post(Bid(1000 + posted, 500, 0, QByteArray(300, 'r')));
        ++posted;
    }
    QVERIFY(w.Idle());
    QCOMPARE(w.writer->CurrentMode(), JournalWriter::Mode::On); // the record goes on
    // Filling up is told once, even though more writes were missed after it.
    QCOMPARE(w.told.size(), 1);
    const qint64 missed = w.writer->MissedCount();
    // Room again: the next write brings the list of what was missed.
    w.writer->SetMaxPageCount(0);
    w.writer->Post(Bid(5000, 800, 0));
    QVERIFY(w.Idle());
    const JournalDay day = ReadToday(path);
    QCOMPARE(day.missed.size(), missed);
    QCOMPARE(day.bids.last().exhibit, 5000);
    // Every bid posted is either in the record or named among the missed ones.
    QSet<int> written;
    for (const BidEntry& b : day.bids)
        written.insert(b.exhibit);
    QSet<int> named;
    for (const MissedEntry& m : day.missed) {
        QCOMPARE(m.kind, QStringLiteral("bid"));
        // The exhibit is the sixth space-separated word (index 5) of each missed entry's detail.
        named.insert(m.detail.section(QLatin1Char(' '), 5, 5).toInt());
    }
    // The != acts as an exclusive or: each posted exhibit must be in exactly one of the two sets,
    // so none is lost and none is both stored and named.
    for (int i = 0; i < posted; ++i)
        QVERIFY2(written.contains(1000 + i) != named.contains(1000 + i),
                 qPrintable(QString::number(1000 + i)));
}

void TestJournal::oldDaysAreRemovedAtStart() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    const QDateTime now = QDateTime::currentDateTime();
    // Fourteen months back is expected to be removed and twelve months back kept, so the cut-off
    // lies between the two.
    const qint64 old = now.addMonths(-14).toMSecsSinceEpoch();
    const qint64 kept = now.addMonths(-12).toMSecsSinceEpoch();
    // A photos folder named by the old day's ISO date, beside the record; the writer's start is
    // expected to delete it along with that day's rows.
    const QString oldPhotos =
        dir.filePath(QStringLiteral("photos/") + JournalDayOf(old).toString(Qt::ISODate));
    {
        JournalStore store(path);
        // Writes straight through the store, with no writer and so no removal, to seed one old
        // win, one old bid and one win that is kept.
        QVERIFY2(store.OpenForWriting(), qPrintable(store.LastError()));
        QVERIFY(
            store.Write({Win(45, 1000, old), Win(46, 1000, kept), BidEntry{old, 0, 12, 45, 1000, 0, {}, 1}}));
        QVERIFY(QDir().mkpath(oldPhotos));
    }
    {
        // Starting a writer, with nothing posted, is what triggers the removal.
        Writer w(path);
        QVERIFY(w.Idle());
    }
    JournalStore store(path);
    QVERIFY(store.OpenForReading());
    QCOMPARE(store.ReadDay(JournalDayOf(old)).wins.size(), 0);
    QCOMPARE(store.ReadDay(JournalDayOf(old)).bids.size(), 0);
    QCOMPARE(store.ReadDay(JournalDayOf(kept)).wins.size(), 1);
    QVERIFY(!QFileInfo::exists(oldPhotos));
}

void TestJournal::dealerJournalKeepsTheDaysWins() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    QFile photo(dir.filePath(QStringLiteral("cache.jpg")));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    // Begins with JPEG's start bytes but is not a picture; the journal is only expected to copy
    // it.
    photo.write("\xff\xd8 not really a picture");
    photo.close();
    {
        DealerJournal journal({path, 0});
        // This first start waits for the load before noting wins; the second start below notes a
        // win before its load finishes.
        QTRY_VERIFY_WITH_TIMEOUT(journal.Loaded(), kWaitMs);
        WonLot first = Win(45, 1234);
        first.photoSource = photo.fileName();
        journal.NoteWin(first);
        // The same win noted twice counts once, so together with lot 48 today holds two wins.
        journal.NoteWin(first); // the report shown again
        journal.NoteWin(Win(48, 900));
        journal.NoteAnswer({Now(), 0, 12, 45, 1234, "C"});
        QCOMPARE(journal.TodayWins().size(), 2);
        QCOMPARE(journal.TodayWins()[0].answer, QByteArray("C"));
        // Waits for the writes to finish before the journal is destroyed and opened again.
        QVERIFY(journal.Writer().WaitIdle(kWaitMs));
    }
    // The next start reads the day back; a new win joins it.
    DealerJournal journal({path, 0});
    QSignalSpy changed(&journal, &DealerJournal::WinsChanged);
    // Noted before the load finishes. Once loaded, the day has three wins: the two stored ones
    // first and this one last.
    journal.NoteWin(Win(10045, 1500));
    QTRY_VERIFY_WITH_TIMEOUT(journal.Loaded(), kWaitMs);
    QCOMPARE(journal.TodayWins().size(), 3);
    QCOMPARE(journal.TodayWins()[0].answer, QByteArray("C"));
    QCOMPARE(journal.TodayWins()[1].answer, QByteArray());
    QCOMPARE(journal.TodayWins()[2].exhibit, 10045);
    QVERIFY(!changed.isEmpty());
    // The photo was copied beside the record, owner-only.
    const QString kept = QFileInfo(path).absolutePath() + QLatin1Char('/') + journal.TodayWins()[0].photo;
    QVERIFY2(QFileInfo(kept).isFile(), qPrintable(kept));
    QCOMPARE(QFileInfo(kept).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

void TestJournal::csvReadsAsRowsInPython() {
    QTemporaryDir dir;
    // A car name with quotes and a comma, which needs CSV quoting to stay a single field.
    WonLot tricky = Win(48, 905);
    tricky.carName = QStringLiteral("ハイエース \"スーパーGL\", 4WD");
    WonLot formula = Win(10045, 15000);
    // A name starting with '=', which a spreadsheet would run as a formula.
    formula.carName = QStringLiteral("=HYPERLINK(\"x\")");
    formula.answer = "N";
    WonLot confirmed = Win(45, 1234);
    confirmed.answer = "C";
    confirmed.answeredMs = confirmed.atMs + 5000;
    // Three wins give a header row plus three rows.
    const QByteArray csv = WinsCsv({confirmed, tricky, formula});
    // The UTF-8 byte order mark lets a spreadsheet detect the encoding; Python's utf-8-sig codec
    // strips it before parsing.
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QString file = dir.filePath(QStringLiteral("wins.csv"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    QProcess python;
    // Python's csv module parses the file and prints the rows as ASCII-escaped JSON, so the
    // Japanese text reaches the test intact; python3 must be on the PATH.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f)), ensure_ascii=True))\n"),
                  file});
    QVERIFY(python.waitForFinished(kWaitMs));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 4);
    const QStringList head{
        QStringLiteral("落札日時"),       QStringLiteral("会場"), QStringLiteral("レーン"),
        QStringLiteral("出品番号"),       QStringLiteral("車名"), QStringLiteral("年式"),
        QStringLiteral("評価点"),         QStringLiteral("外装"), QStringLiteral("内装"),
        QStringLiteral("落札価格(万円)"), QStringLiteral("回答"), QStringLiteral("回答日時")};
    QCOMPARE(rows[0].toVariant().toStringList(), head);
    for (const QJsonValue& row : rows)
        QCOMPARE(row.toArray().size(), head.size());
    QCOMPARE(rows[1][3].toString(), QStringLiteral("45"));
    // The price column shows a tenth of the stored price with one decimal: 1234 becomes "123.4",
    // 905 becomes "90.5" and 15000 becomes "1500.0".
    QCOMPARE(rows[1][9].toString(), QStringLiteral("123.4"));
    // An answer of "C" gets this label and an answer time; no answer gets the label in row 2; any
    // other answer, such as "N" in row 3, is written as is.
    QCOMPARE(rows[1][10].toString(), QStringLiteral("確認済"));
    QVERIFY(!rows[1][11].toString().isEmpty());
    QCOMPARE(rows[2][4].toString(), tricky.carName);
    QCOMPARE(rows[2][9].toString(), QStringLiteral("90.5"));
    QCOMPARE(rows[2][10].toString(), QStringLiteral("未確認"));
    // Exhibit 10045 put this win in lane 1, which the CSV shows as "B".
    QCOMPARE(rows[3][2].toString(), QStringLiteral("B"));
    QCOMPARE(rows[3][4].toString(), QStringLiteral("'=HYPERLINK(\"x\")")); // never a formula
    QCOMPARE(rows[3][9].toString(), QStringLiteral("1500.0"));
    QCOMPARE(rows[3][10].toString(), QStringLiteral("N"));
}

void TestJournal::jsonHasTheWholeDay() {
    JournalDay day;
    day.day = QDate(2026, 12, 13);
    // A sign-out time of 0 means still signed in, which comes out as a null signOut.
    day.sessions.append({QStringLiteral("1001"), Now(), 0});
    day.bids = {Bid(45, 1200, 0), Bid(45, 1200, 1, "MPD=950 LPD=412")};
    day.wins = {Win(45, 1234), Win(46, 1000)};
    day.missed.append({Now(), QStringLiteral("bid"), QStringLiteral("lane 0")});
    const QJsonObject o = QJsonDocument::fromJson(DayJson(day)).object();
    QCOMPARE(o[QStringLiteral("date")].toString(), QStringLiteral("2026-12-13"));
    QCOMPARE(o[QStringLiteral("bids")].toArray().size(), 2);
    QCOMPARE(o[QStringLiteral("bids")][1][QStringLiteral("reason")].toString(),
             QStringLiteral("MPD=950 LPD=412"));
    QCOMPARE(o[QStringLiteral("bids")][0][QStringLiteral("sent")].toBool(), true);
    QCOMPARE(o[QStringLiteral("winCount")].toInt(), 2);
    // 1234 + 1000 = 2234, the sum of the two win prices.
    QCOMPARE(o[QStringLiteral("winTotal")].toInt(), 2234);
    // An empty answer is written as null rather than as an empty string.
    QVERIFY(o[QStringLiteral("wins")][0][QStringLiteral("answer")].isNull());
    QVERIFY(o[QStringLiteral("sessions")][0][QStringLiteral("signOut")].isNull());
    QCOMPARE(o[QStringLiteral("missed")].toArray().size(), 1);
}

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
