#include "common/clock.h"
#include "session/codec/linecodec.h"
#include "session/lanechannel.h"
#include "session/procsdm.h"

#include <QDateTime>
#include <QTcpSocket>
#include <QTimer>

namespace qev {

namespace {

enum ReportOutcome { kBidSent = 0, kLate = 1, kNotBidding = 2, kJumpLocked = 3 };

QByteArray ClockText(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
}

QByteArray Fields(std::initializer_list<QByteArray> fields) {
    QByteArray out;
    bool first = true;
    for (const QByteArray& f : fields) {
        if (!first)
            out.append(',');
        out.append(f);
        first = false;
    }
    return out;
}

} // namespace

QByteArray TProcsDm::LaneGreetingText() const {
    return "NM:" + Fields({m_cipheredId, m_versionText, LineCipher(m_facts->ComputerNameText()),
                           MachineToken(m_facts->VolumeSerialText()), QByteArray::number(m_sessionNumber)});
}

QByteArray TProcsDm::BidLineText(int lane) const {
    return "BD:" + Fields({QByteArray::number(LaneSiteNumber(lane)), QByteArray::number(LaneExhibit(lane)),
                           m_cipheredId, QByteArray::number(LanePrice(lane)), m_versionText});
}

bool TProcsDm::SendBid(int lane) {
    const LaneChannel* ch = LaneAt(lane);
    if (!ch) {
        // Every attempt is reported, one on a lane the site does not have as well.
        SendReport(lane, kNotBidding, "CS=" + QByteArray::number(LaneStatus(lane)));
        return false;
    }
    // A lane whose socket is gone cannot bid, whatever its status still says (while signing out a
    // dropped lane keeps it); the report names it disconnected.
    const bool connected = ch->IsConnected();
    if (ch->status != icsConnectedBD || !connected) {
        const bool claimsConnected = ch->status == icsConnectedBD || ch->status == icsConnectedNB;
        const TConnectionStatus seen = !connected && claimsConnected ? nsDisconnected : ch->status;
        SendReport(lane, kNotBidding, "CS=" + QByteArray::number(seen));
        return false;
    }
    // The lock is timed on the monotonic clock; the report shows both ends on the wall clock.
    const qint64 now = Clock::current().monotonicMs();
    if (!(now > ch->jumpLockUntilMs)) {
        const qint64 wall = Clock::current().nowMs();
        SendReport(lane, kJumpLocked,
                   "FPLB=" + ClockText(wall) + '<' + ClockText(wall + (ch->jumpLockUntilMs - now)));
        return false;
    }
    if (ch->late) {
        SendReport(lane, kLate,
                   "MPD=" + QByteArray::number(MaxDelayMs()) +
                       " LPD=" + QByteArray::number(LaneDelayMs(lane)));
        return false;
    }
    // The line goes first: the report says what happened to it, and the bid does not wait for it.
    if (!SendOnLane(lane, BidLineText(lane))) {
        SendReport(lane, kNotBidding, "CS=" + QByteArray::number(nsDisconnected));
        return false;
    }
    if (m_signedInSeen)
        SendReport(lane, kBidSent, QByteArray());
    return true;
}

bool TProcsDm::SendConfirmation(int lane, int siteNumber, int exhibit, int price, const QByteArray& answer) {
    const bool sent =
        SendOnLane(lane, "CF:" + Fields({QByteArray::number(siteNumber), QByteArray::number(exhibit),
                                         QByteArray::number(price), m_cipheredId, answer}));
    if (sent)
        Fire(OnConfirmationSent, lane, siteNumber, exhibit, price, answer);
    return sent;
}

bool TProcsDm::SendReport(int lane, int outcome, const QByteArray& text) {
    if (!Fire(OnBidReported, lane, outcome, text))
        return false;
    const bool room = m_pendingReports.size() < kReportQueueLimit;
    if (!room)
        m_pendingReports.removeFirst();
    m_pendingReports.append("RP:" +
                            Fields({QByteArray::number(lane), QByteArray::number(LaneSiteNumber(lane)),
                                    QByteArray::number(LaneExhibit(lane)), m_memberNumber, "0",
                                    QByteArray::number(outcome), text}));
    // A moment later: the loop hands on what is already waiting (the bid line's answer among it)
    // before the report is written.
    if (SockDT->state() == QAbstractSocket::ConnectedState && !TimeReports->isActive())
        TimeReports->start();
    return room;
}

void TProcsDm::FlushReports() {
    TimeReports->stop();
    // Each report goes once, in order; what the channel does not take waits for its return.
    while (!m_pendingReports.isEmpty() && SendOnData(m_pendingReports.first()))
        m_pendingReports.removeFirst();
}

bool TProcsDm::SendOnData(const QByteArray& line) {
    if (SockDT->state() != QAbstractSocket::ConnectedState || line.isEmpty())
        return false;
    return SockDT->write(LineScramble(line) + '\r') >= 0;
}

} // namespace qev
