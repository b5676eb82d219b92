/*
 * Records the dealer's sign-ins, bids, wins and answers by posting entries to a JournalWriter, and
 * keeps today's wins in memory, sorted by time, for display. Until the writer's loaded callback
 * delivers the day's stored rows, new wins are held in m_today and answers are queued; Loaded then
 * merges both after the file's rows. Only the writer's first fault is emitted. WinsChanged tells
 * listeners that the in-memory list has changed.
 */
#include "journal/dealerjournal.h"

#include "journal/journalstore.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace qev {

namespace {
qint64 WallNow() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

DealerJournal::DealerJournal(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_day(QDate::currentDate()) {
    if (m_options.path.isEmpty())
        m_options.path = DefaultPath();
    JournalWriter::Events events;
    events.receiver = this;
    events.loaded = [this](const JournalDay& today) { Loaded(today); };
    events.fault = [this](const QString& words) {
        // Later faults are dropped while m_faultWords holds the first one.
        if (!m_faultWords.isEmpty())
            return;
        m_faultWords = words;
        emit Fault(words);
    };
    m_writer = std::make_unique<JournalWriter>(
        JournalWriter::Options{m_options.path, m_options.maxPageCount, 13}, std::move(events));
}

DealerJournal::~DealerJournal() {
    // Destroys the writer before any other member, since its events capture this and touch m_today
    // and m_faultWords.
    m_writer.reset();
}

QString DealerJournal::DefaultPath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("QEV2016/journal.sqlite"));
}

void DealerJournal::NoteSignIn(const QString& member) {
    m_member = member;
    m_writer->Post(SessionEntry{WallNow(), member, true});
}

void DealerJournal::NoteSignOut() {
    // A sign-out without a sign-in posts nothing, and neither does a second one, because m_member
    // is cleared.
    if (m_member.isEmpty())
        return;
    m_writer->Post(SessionEntry{WallNow(), m_member, false});
    m_member.clear();
}

void DealerJournal::NoteBid(const BidEntry& bid) {
    BidEntry b = bid;
    if (b.atMs == 0)
        b.atMs = WallNow();
    m_writer->Post(std::move(b));
}

void DealerJournal::NoteWin(const WonLot& win) {
    // A lot already in today's list is not posted again, so repeated reports of one win write one
    // row.
    for (const WonLot& w : m_today)
        if (w.SameLot(win))
            return;
    WonLot w = win;
    if (w.atMs == 0)
        w.atMs = WallNow();
    m_writer->Post(w);
    MergeWin(w);
    emit WinsChanged();
}

void DealerJournal::NoteAnswer(const AnswerEntry& answer) {
    AnswerEntry a = answer;
    if (a.atMs == 0)
        a.atMs = WallNow();
    m_writer->Post(a);
    if (!m_loaded) {
        m_answersBeforeLoad.append(a); // applied once the day's rows are in
        return;
    }
    MergeAnswer(a);
    emit WinsChanged();
}

void DealerJournal::MergeWin(const WonLot& win) {
    // Wins from another day are posted but kept out of the list; the stable sort keeps arrival
    // order for equal times.
    if (JournalDayOf(win.atMs) != m_day)
        return;
    for (const WonLot& w : m_today)
        if (w.SameLot(win))
            return;
    m_today.append(win);
    std::stable_sort(m_today.begin(), m_today.end(),
                     [](const WonLot& a, const WonLot& b) { return a.atMs < b.atMs; });
}

void DealerJournal::MergeAnswer(const AnswerEntry& answer) {
    // The latest unanswered win of the lot, as the file does it.
    for (auto it = m_today.rbegin(); it != m_today.rend(); ++it) {
        WonLot& w = *it;
        if (w.lane == answer.lane && w.site == answer.site && w.exhibit == answer.exhibit &&
            w.price == answer.price && w.answer.isEmpty()) {
            w.answer = answer.answer;
            w.answeredMs = answer.atMs;
            return;
        }
    }
}

void DealerJournal::Loaded(const JournalDay& today) {
    // What this run noted while the file was being read stays; the file's rows come first.
    QList<WonLot> mine = m_today;
    m_today.clear();
    // Rows for a day other than m_day are ignored, and MergeWin then drops this run's wins that
    // are not on m_day.
    if (today.day == m_day)
        m_today = today.wins;
    for (const WonLot& w : mine)
        MergeWin(w);
    for (const AnswerEntry& a : m_answersBeforeLoad)
        MergeAnswer(a);
    m_answersBeforeLoad.clear();
    m_loaded = true;
    emit WinsChanged();
}

JournalDay DealerJournal::ReadDay(const QDate& day) const {
    JournalStore store(m_options.path);
    JournalDay out;
    if (store.OpenForReading())
        out = store.ReadDay(day);
    out.day = day;
    // For today, the in-memory list replaces the stored wins, so entries the writer has not yet
    // written still show.
    if (day == m_day)
        out.wins = m_today;
    return out;
}

} // namespace qev
