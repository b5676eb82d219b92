/*
 * Creates one lane's socket and timers as children of the channel. Tears them down in an order
 * that lets no handler run on a channel being closed or destroyed.
 */
#include "session/lanechannel.h"

#include <QTcpSocket>
#include <QTimer>

namespace qev {

LaneChannel::LaneChannel(int lane, QObject* parent)
    : QObject(parent)
    , Lane(lane)
    , Sock(new QTcpSocket(this))
    , TmConnecting(new QTimer(this))
    , TmProcessing(new QTimer(this)) {
    TmConnecting->setInterval(kConnectRetryMs);
    // With interval 0, a started processing timer fires on the next turn of the event loop.
    TmProcessing->setInterval(0);
    // Data past the limit without a CR is dropped by the line buffer.
    Sock->setReadBufferSize(0);
}

LaneChannel::~LaneChannel() {
    Detach();
}

void LaneChannel::Detach() {
    // Every handler is detached before the abort, so the abort's signals reach none of them.
    Sock->disconnect();
    TmConnecting->disconnect();
    TmProcessing->disconnect();
    TmConnecting->stop();
    TmProcessing->stop();
    Sock->abort();
}

void LaneChannel::CloseDeferred() {
    if (Sock->state() == QAbstractSocket::ConnectedState)
        Sock->disconnectFromHost();
    else if (Sock->state() != QAbstractSocket::ClosingState)
        Sock->abort();
}

void LaneChannel::DropReceived() {
    // The pass timer stops first, so no pass runs on the emptied queue. The counters are zeroed
    // along with the lines they count.
    TmProcessing->stop();
    receive.Clear();
    pending.clear();
    pendingPrices = 0;
    pendingBytes = 0;
    lastPiece.clear();
}

bool LaneChannel::IsConnected() const {
    return Sock->state() == QAbstractSocket::ConnectedState;
}

bool LaneChannel::IsClosed() const {
    return Sock->state() == QAbstractSocket::UnconnectedState;
}

} // namespace qev
