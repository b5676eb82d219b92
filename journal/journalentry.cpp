/*
 * Turns journal entries into the keys and text the record uses: the local calendar day a wall time
 * falls on, the relative path a won lot's photo is kept under, and a kind-and-detail description
 * of any of the four entry kinds, built by visiting the entry variant.
 */
#include "journal/journalentry.h"

#include <QDateTime>

namespace qev {

QDate JournalDayOf(qint64 atMs) {
    // The QDateTime made from epoch milliseconds is in local time, so a press just after local
    // midnight already counts toward the new day.
    return QDateTime::fromMSecsSinceEpoch(atMs).date();
}

QString KeptPhotoName(const WonLot& win) {
    // The lane goes in as its number here, not the letter the exports show, so site 3, lane 1,
    // exhibit 42 gives photos/<ISO day>/3-1-42.jpg.
    return QStringLiteral("photos/%1/%2-%3-%4.jpg")
        .arg(JournalDayOf(win.atMs).toString(Qt::ISODate))
        .arg(win.site)
        .arg(win.lane)
        .arg(win.exhibit);
}

MissedEntry DescribeMissed(const JournalEntry& entry) {
    struct Describe {
        MissedEntry operator()(const BidEntry& b) const {
            return {b.atMs, QStringLiteral("bid"),
                    QStringLiteral("lane %1 site %2 exhibit %3 price %4 outcome %5")
                        .arg(b.lane)
                        .arg(b.site)
                        .arg(b.exhibit)
                        .arg(b.price)
                        .arg(b.outcome)};
        }
        MissedEntry operator()(const WonLot& w) const {
            return {w.atMs, QStringLiteral("win"),
                    QStringLiteral("lane %1 site %2 exhibit %3 price %4")
                        .arg(w.lane)
                        .arg(w.site)
                        .arg(w.exhibit)
                        .arg(w.price)};
        }
        MissedEntry operator()(const AnswerEntry& a) const {
            return {a.atMs, QStringLiteral("answer"),
                    QStringLiteral("lane %1 site %2 exhibit %3 price %4 answer %5")
                        .arg(a.lane)
                        .arg(a.site)
                        .arg(a.exhibit)
                        .arg(a.price)
                        .arg(QString::fromLatin1(a.answer))};
        }
        MissedEntry operator()(const SessionEntry& s) const {
            return {s.atMs, s.signIn ? QStringLiteral("sign-in") : QStringLiteral("sign-out"), s.member};
        }
    };
    // std::visit calls the overload for whichever alternative the entry holds; a session's detail
    // is only the member, and an answer's bytes are read as Latin-1.
    return std::visit(Describe{}, entry);
}

} // namespace qev
