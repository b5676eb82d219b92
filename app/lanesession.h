#pragma once

#include "lanes/fetchdm.h"
#include "lanes/lotrecord.h"
#include "lanes/views/messagetype.h"
#include "session/laneparser.h"

#include <QList>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace qev {

// What the window keeps per lane of the session, from the lane count's announcement on.
struct LaneSession {
    bool lotShown = false;  // the current lot's record has been read since it was entered
    bool lotActive = false; // its record was there at entry, or its first price came
    bool bidStarted = false;
    bool noReserve = false;
    bool sold = false;
    bool unsold = false;
    TMessageType messageKind = mtInitialize;
    // The lane's message that a won-bid report waiting for the dealer keeps off the views; shown
    // once the last report of the lane is answered.
    std::optional<std::pair<TMessageType, QStringList>> heldMessage;
    int lastCountedLot = 0;
    TLotRecord current;
    TLotRecord next;
    // The exhibitor of this lane's lot on the block: a dealer's own lot is never his to bid on,
    // whichever lane showed a lot last.
    QByteArray exhibitorCode;
    // The lane's latest alarm list: which of its lots the dealer watches.
    QList<AlarmItem> alarms;
    std::unique_ptr<TFetchDm> fetch;
};

} // namespace qev
