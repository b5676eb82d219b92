#pragma once

#include "tools/auction-house/catalogue/carcatalogue.h"
#include "tools/auction-house/web/alarmwatchhooks.h"
#include "tools/auction-house/web/auctionwebconfig.h"

#include <QByteArray>
#include <QList>

namespace qev {

// The alarm settings page of one member: every lane's lots with a checkbox each, ticked for the
// lots on the member's list, and the script that sends a change and shows the house's answer.
class AlarmPage {
public:
    static QByteArray Html(int member, const QList<AuctionWebLane>& lanes, const CarCatalogue& catalogue,
                           const QList<AlarmWatch>& watched);
};

} // namespace qev
