#pragma once

#include "journal/journalentry.h"

#include <functional>

namespace qev {

// The day report as a PDF (A4, four lots a page): per won lot its photo when there is one, the
// exhibit, car line, grades, price and answer; the count and the sum at the end.
bool WriteWonLotsPdf(const QString& path, const JournalDay& day, const QString& member,
                     const std::function<QString(const WonLot&)>& photoOf);

} // namespace qev
