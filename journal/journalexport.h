#pragma once

#include "journal/journalentry.h"

#include <QByteArray>

namespace qev {

// "確認済", "N" or "未確認" (no answer yet).
QString AnswerText(const QByteArray& answer);
// Thousands of yen as 万円 with one decimal ("123.4").
QString ManYenText(qint64 thousands);
QString LaneText(int lane);

// One row per won lot with a Japanese header row, UTF-8 with a byte-order mark and CR LF line
// ends, which Japanese spreadsheet programs open as it stands.
QByteArray WinsCsv(const QList<WonLot>& wins);
// The whole day (sessions, bids, wins, missed entries) as one JSON document.
QByteArray DayJson(const JournalDay& day);
// The day as plain lines for a terminal.
QByteArray DayText(const JournalDay& day);

} // namespace qev
