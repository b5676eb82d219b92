#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <variant>

namespace qev {

// One bid press as the data server's report states it (outcome 0 sent, else refused).
struct BidEntry {
    qint64 atMs = 0;
    int lane = 0;
    int site = 0;
    int exhibit = 0;
    int price = 0; // thousands of yen, the price the bid carried
    int outcome = 0;
    QByteArray reason; // the report's text, empty for a sent bid
    int router = 0;    // the lanes' router kind at the press
};

// A lot won by the dealer, with its answer once one went.
struct WonLot {
    qint64 atMs = 0;
    int lane = 0;
    int site = 0;
    int exhibit = 0;
    int price = 0; // thousands of yen
    QString carName;
    QString modelYear;
    QString gradeTotal;
    QString gradeExterior;
    QString gradeInterior;
    QString photo;       // a copy kept beside the record (relative to its folder); empty when none
    QString photoSource; // the cached photo at the moment of the win (not stored)
    QByteArray answer;   // "C", "N" or empty while pending
    qint64 answeredMs = 0;

    bool SameLot(const WonLot& o) const {
        return lane == o.lane && site == o.site && exhibit == o.exhibit && price == o.price;
    }
};

// An answer that went to the house for a won lot.
struct AnswerEntry {
    qint64 atMs = 0;
    int lane = 0;
    int site = 0;
    int exhibit = 0;
    int price = 0;
    QByteArray answer;
};

// Sign-in (opens a session row) or sign-out (closes the member's open one).
struct SessionEntry {
    qint64 atMs = 0;
    QString member;
    bool signIn = true;
};

using JournalEntry = std::variant<BidEntry, WonLot, AnswerEntry, SessionEntry>;

// What the record had to leave out (a full disk): kind and a short description.
struct MissedEntry {
    qint64 atMs = 0;
    QString kind;
    QString detail;
};

struct SessionRow {
    QString member;
    qint64 signInMs = 0;
    qint64 signOutMs = 0; // 0 while open or when the program ended without signing out
};

// A day of the record, as read back.
struct JournalDay {
    QDate day;
    QList<SessionRow> sessions;
    QList<BidEntry> bids;
    QList<WonLot> wins;
    QList<MissedEntry> missed;
};

// The local calendar day of a wall time, the key every row is kept under.
QDate JournalDayOf(qint64 atMs);
// Where the record keeps a won lot's photo, relative to its folder.
QString KeptPhotoName(const WonLot& win);
// A short description of an entry for the list of missed ones.
MissedEntry DescribeMissed(const JournalEntry& entry);

} // namespace qev
