#pragma once

#include "tools/auction-house/catalogue/carcatalogue.h"
#include "tools/auction-house/web/alarmwatchhooks.h"
#include "tools/auction-house/web/auctionwebconfig.h"

#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QList>
#include <QString>
#include <optional>

namespace qev {

// The alarm settings page and the JSON the page's script calls, for one member each:
//   GET  /qevweb/alarm/<member>        the page
//   GET  /qevweb/alarm/<member>/list   {"member":1001,"watches":[{"lane":0,"exhibit":12},...]}
//   POST /qevweb/alarm/<member>/watch  {"lane":0,"exhibit":12,"on":true} as application/json,
//                                      answered with the list as it is afterwards
// Errors answer {"error":"..."} with a 4xx status (503 without hooks). A member is 1 to 8 digits
// and not 0; a lane is one of the house's, an exhibit one of that lane's lots.
class AlarmSettings {
public:
    static constexpr qsizetype kMaxBodyBytes = 4096;

    AlarmSettings(QList<AuctionWebLane> lanes, const CarCatalogue& catalogue);

    void SetHooks(AlarmWatchHooks hooks) { m_hooks = std::move(hooks); }

    QHttpServerResponse Page(const QString& member, const QHttpServerRequest& request) const;
    QHttpServerResponse List(const QString& member, const QHttpServerRequest& request) const;
    QHttpServerResponse Watch(const QString& member, const QHttpServerRequest& request);

private:
    struct Change {
        int lane = 0;
        int exhibit = 0;
        bool on = false;
    };

    std::optional<Change> ParseChange(const QByteArray& body) const;
    QList<AlarmWatch> Watched(int member) const;
    QHttpServerResponse ListAnswer(int member) const;

    QList<AuctionWebLane> m_lanes;
    const CarCatalogue& m_catalogue;
    AlarmWatchHooks m_hooks;
};

} // namespace qev
