#pragma once

#include "journal/journalentry.h"
#include "journal/journalwriter.h"

#include <QObject>
#include <memory>

namespace qev {

// The dealer's record as the window sees it: notes go to the writer thread at once, and the
// day's won lots are kept here too, so the won-lots screen never waits for the disk.
class DealerJournal : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString path; // the default record when empty
        qint64 maxPageCount = 0;
    };

    explicit DealerJournal(Options options, QObject* parent = nullptr);
    ~DealerJournal() override;

    // <data folder>/QEV2016/journal.sqlite: the user's own, beside nothing shared.
    static QString DefaultPath();

    void NoteSignIn(const QString& member);
    void NoteSignOut();
    void NoteBid(const BidEntry& bid);
    // A won lot; the same lot at the same price is one win of the day however often its report shows
    // (the file keeps one row for it too).
    void NoteWin(const WonLot& win);
    void NoteAnswer(const AnswerEntry& answer);

    // Today's wins in the order won: those read back at start, then this run's.
    const QList<WonLot>& TodayWins() const { return m_today; }
    // A day as read from the file (today's wins replaced by the ones kept here).
    JournalDay ReadDay(const QDate& day) const;
    QString Path() const { return m_options.path; }
    bool Loaded() const { return m_loaded; }
    // The first fault in the dealer's words; empty while none.
    const QString& FaultWords() const { return m_faultWords; }
    JournalWriter& Writer() { return *m_writer; }

signals:
    void WinsChanged();
    // Once per run, the first time the record cannot be kept as it should.
    void Fault(const QString& words);

private:
    void Loaded(const JournalDay& today);
    void MergeWin(const WonLot& win);
    void MergeAnswer(const AnswerEntry& answer);

    Options m_options;
    QString m_member;
    QDate m_day;
    QList<WonLot> m_today;
    QList<AnswerEntry> m_answersBeforeLoad;
    bool m_loaded = false;
    QString m_faultWords;
    std::unique_ptr<JournalWriter> m_writer;
};

} // namespace qev
