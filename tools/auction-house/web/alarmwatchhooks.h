#pragma once

#include <QList>
#include <functional>

namespace qev {

// One lot on a member's watch list, as the alarm settings page shows it.
struct AlarmWatch {
    int lane = 0;
    int exhibit = 0;
    bool operator==(const AlarmWatch&) const = default;
};

// Where the alarm settings page reads and changes watch lists. The lists belong to whoever runs the
// web server (the auction house), so the server only calls these; without them the page lists no
// watches and changes are refused. Member, lane and exhibit arrive validated.
struct AlarmWatchHooks {
    std::function<QList<AlarmWatch>(int member)> watchList;
    // Adds or removes a watch (doing nothing when it is already so); false when the list is full.
    std::function<bool(int member, int lane, int exhibit, bool on)> setWatch;
};

} // namespace qev
