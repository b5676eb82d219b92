/*
 * Keeps the house's list of member watches: OfMember copies out the watches of one member, and Set
 * adds or removes a member's watch of one lane and exhibit. Set also enforces a cap per member and
 * a cap for the whole house. Both functions match the member through Belongs, which reads the
 * stored member text as a number.
 */
#include "tools/auction-house/housewatchlist.h"

#include <algorithm>

namespace qev::HouseWatchList {

namespace {

bool Belongs(const HouseWatch& w, int member) {
    bool numeric = false;
    // toInt sets numeric only when the parse succeeds, so text that fails to parse (and so yields
    // 0) never matches member 0.
    return w.member.toInt(&numeric) == member && numeric;
}

} // namespace

QList<HouseWatch> OfMember(const QList<HouseWatch>& watches, int member) {
    QList<HouseWatch> mine;
    std::copy_if(watches.begin(), watches.end(), std::back_inserter(mine),
                 [member](const HouseWatch& w) { return Belongs(w, member); });
    return mine;
}

Outcome Set(QList<HouseWatch>& watches, int member, int lane, int exhibit, bool on) {
    const auto sameLot = [=](const HouseWatch& w) {
        return w.lane == lane && w.exhibit == exhibit && Belongs(w, member);
    };
    if (!on)
        return watches.removeIf(sameLot) > 0 ? Outcome::Changed : Outcome::Unchanged;
    if (std::any_of(watches.begin(), watches.end(), sameLot))
        return Outcome::Unchanged;
    const auto members = std::count_if(watches.begin(), watches.end(),
                                       [member](const HouseWatch& w) { return Belongs(w, member); });
    // The lot is checked before the caps, so asking again for a watch the member already has gives
    // Unchanged even when the list is full.
    if (members >= kMaxPerMember || watches.size() >= kMaxInHouse)
        return Outcome::Full;
    watches.append({QByteArray::number(member), lane, exhibit, 'A'});
    return Outcome::Changed;
}

} // namespace qev::HouseWatchList
