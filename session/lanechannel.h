#pragma once

#include "session/laneparser.h"
#include "session/linebuffer.h"
#include "session/sessiontypes.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <deque>

class QTcpSocket;
class QTimer;

namespace qev {

// One lane's channel to its router and everything the session keeps for that lane: connection
// values, the receive buffer, the lines cut but not yet handled, and the lot values the lane's
// messages set. Owned by the session module (Qt parent); freed with deleteLater, so a pass that
// is still running on it when the lanes are rebuilt never touches freed memory.
class LaneChannel final : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kLineLimit = 131072;
    static constexpr int kConnectRetryMs = 2000;

    LaneChannel(int lane, QObject* parent);
    ~LaneChannel() override;

    // Detaches every handler and closes the socket at once.
    void Detach();
    // Closes gracefully once connected; a socket still connecting is aborted, since Qt would
    // otherwise let it connect first.
    void CloseDeferred();
    // Forgets every byte and line received but not yet handled.
    void DropReceived();
    bool IsConnected() const;
    bool IsClosed() const;

    const int Lane;
    QTcpSocket* const Sock;
    QTimer* const TmConnecting;
    QTimer* const TmProcessing;

    // Connection.
    TConnectionStatus status = nsNone;
    TRouterType routerKind = rcNone;
    QByteArray routerHost;
    QByteArray routerPort;
    qint64 connectDeadlineMs = 0; // monotonic ms
    bool closingByClient = false;
    qint64 lastSendMs = 0; // monotonic ms

    // Receipt: scrambled bytes waiting for their CR, then unscrambled lines waiting for a pass.
    LineBuffer receive{kLineLimit};
    std::deque<LaneLine> pending;
    int pendingPrices = 0;      // the "PR" lines among pending
    qsizetype pendingBytes = 0; // the bytes of the lines in pending
    QByteArray lastPiece;

    // Lot values.
    int lotSiteNumber = 0;
    int lotExhibit = 0;
    int lotNextExhibit = 0;
    int lotPrice = 0;       // the latest price announced: the one on screen, the one a bid carries
    int guardPrice = 0;     // the latest price read, announced or given way: the jump guard's base
    bool noPriceYet = true; // no price of the lane's lot seen yet (nor any, on a new channel)
    QByteArray topBidder;
    int lastLotFlags = 0;
    int lastBidderFlags = 0;
    qint64 jumpLockUntilMs = 0; // monotonic ms
    bool late = false;
    double laneDelayMs = 0;
    double lastDelayMs = -1; // the latest price's measured delay; -1 before the first
    bool activeMark = false;
    QByteArray lastEnPayload;
    qint64 enRepeatUntilMs = 0; // server time
    QList<AlarmItem> alarms;
};

} // namespace qev
