#pragma once

#include "tools/auction-house/houseconfig.h"

#include <QList>

namespace qev {

// Changes to the house's watch list from its members (the alarm settings page). A member is
// matched by number value, so a "01001" of a config file is member 1001's.
namespace HouseWatchList {

// Every watch of a lane may end up in that lane's alarm line, which must stay well under a client's
// 64 KiB line limit next to the lots' texts: hence a bound for the house besides the member's own.
constexpr int kMaxPerMember = 1000;
constexpr int kMaxInHouse = 2000;

enum class Outcome { Unchanged, Changed, Full };

QList<HouseWatch> OfMember(const QList<HouseWatch>& watches, int member);
// Adds the member's watch of a lot (flag "A", as a watch given without one) unless it is there, or
// removes every watch the member has of it.
Outcome Set(QList<HouseWatch>& watches, int member, int lane, int exhibit, bool on);

} // namespace HouseWatchList

} // namespace qev
