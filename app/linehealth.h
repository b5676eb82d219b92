#pragma once

#include "session/lanechannel.h"

#include <QtGlobal>
#include <array>

namespace qev {

class TProcsDm;

// What the dealer's line looks like right now: both lanes' connections, how late prices
// arrive and whether the auctioneer is heard. Read once a second; it never decides a bid.
struct LineHealthInputs {
    int laneCount = 0;
    std::array<TConnectionStatus, 2> lanes{nsNone, nsNone};
    int delayMs = -1;     // the later of both lanes' latest price delays; -1 before any
    int lateLimitMs = 0;  // from here on the session refuses bids; 0 when it never does
    bool audioOff = true; // the dealer switched the live audio off, or there is none
    bool audioConnected = false;
    qint64 sinceAudioMs = -1; // since the audio channel last received; -1 never
};

struct LineHealth {
    enum Level : quint8 { Good, Weak, Down, Off };
    std::array<Level, 2> lanes{Off, Off};
    Level delay = Off;
    int delayMs = -1;
    Level audio = Off;
    bool operator==(const LineHealth&) const = default;
};

// Audio that has been quiet this long counts as weak, not live.
constexpr qint64 kAudioQuietMs = 3000;

LineHealth EvaluateLineHealth(const LineHealthInputs& in);
LineHealthInputs ReadLineHealth(TProcsDm& session, qint64 nowMs);

} // namespace qev
