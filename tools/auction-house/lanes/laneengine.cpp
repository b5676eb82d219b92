/*
 * Runs one lane's auction as a state machine driven by a single-shot timer. OnTimer calls Step,
 * which moves from Idle to Waiting, then through Announced, Opening, Bidding and Result for each
 * lot, until no lots remain and the lane ends. Each step returns its delay before the next one,
 * and every wire line leaves through Emit as the lineReady signal. SubmitBid brings member bids in
 * between steps and shares the price, top bidder, gauge and floor counters with BidStep. The last
 * announcement and price line are kept so that Snapshot can catch up a client that joins late.
 */
#include "tools/auction-house/lanes/laneengine.h"

#include "common/clock.h"
#include "tools/auction-house/lanes/wirefields.h"

namespace qev {

namespace {
// These are the flag values of the PR line; kGaugeMask keeps only the three gauge bits of m_gauge
// when bidder flags are built.
constexpr int kLotBidding = 2;
constexpr int kLotSold = 1;
constexpr int kLotNoReserve = 8;
constexpr int kLotCorrection = 16;
constexpr int kBidderLeads = 2;
constexpr int kBidderUnsold = 1;
constexpr int kGaugeMask = 4 | 8 | 16;
// A lot never draws more floor bids than this, whatever the config says.
constexpr int kMaxFloorBids = 1000;

QByteArray Num(int value) {
    return QByteArray::number(value);
}
} // namespace

const char* BidOutcomeName(BidOutcome outcome) {
    switch (outcome) {
    case BidOutcome::Accepted:
        return "accepted";
    case BidOutcome::NotBidding:
        return "not-bidding";
    case BidOutcome::WrongLot:
        return "wrong-lot";
    case BidOutcome::StalePrice:
        return "stale-price";
    case BidOutcome::AlreadyTop:
        return "already-top";
    case BidOutcome::NotAnswered:
        return "not-answered";
    case BidOutcome::Refused:
        return "refused";
    }
    // Reached only for a value outside the enum.
    return "?";
}

LaneEngine::LaneEngine(LaneEngineConfig config, QObject* parent)
    : LaneFeed(parent)
    , m_config(std::move(config))
    , m_rng(m_config.seed) {
    // Clamps the floor-bid range so that min ≤ max ≤ kMaxFloorBids; for example min 1200 becomes
    // 1000, which also forces max to 1000, and min 5 with max 3 gives max 5.
    m_config.floorBidsMin = qBound(0, m_config.floorBidsMin, kMaxFloorBids);
    m_config.floorBidsMax = qBound(m_config.floorBidsMin, m_config.floorBidsMax, kMaxFloorBids);
    // An increment of at least 1 makes every change of leader raise the price.
    m_config.bidIncrement = qMax(1, m_config.bidIncrement);
    // Exhibit 0 on the wire means "no lot" and would clear the lane on every client.
    m_config.lots.removeIf([](const AuctionLot& lot) { return lot.exhibit <= 0 || lot.startPrice < 0; });
    // Single-shot because each step decides the next delay itself and OnTimer restarts the timer.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LaneEngine::OnTimer);
}

void LaneEngine::Start() {
    // A 0 ms start runs the first step on the next pass of the event loop; a timer that is already
    // running or a lane that has ended is left alone.
    if (m_phase != Phase::Ended && !m_timer.isActive())
        m_timer.start(0);
}

void LaneEngine::Stop() {
    m_timer.stop();
}

void LaneEngine::OnTimer() {
    const int next = Step();
    // -1 marks the end of the lane, so the timer stays stopped.
    if (next >= 0)
        m_timer.start(next);
}

int LaneEngine::Step() {
    switch (m_phase) {
    case Phase::Idle:
        // The first step only sends the opening time, if one is set, then waits one result pause
        // before the first lot.
        m_phase = Phase::Waiting;
        if (m_config.openingTime > 0)
            Emit("AP:" + Num(m_config.openingTime));
        return m_config.pace.resultMs;
    case Phase::Waiting:
    case Phase::Result:
        // Announce moves on to the next lot, or ends the lane when there is none.
        return Announce();
    case Phase::Announced:
        Open();
        return m_config.pace.openingMs;
    case Phase::Opening:
        m_phase = Phase::Bidding;
        // A lot without reserve is for sale from its first bid on.
        m_reserveMet = Lot().reservePrice == 0;
        SendBiddingPrice();
        return m_config.pace.bidStepMs;
    case Phase::Bidding:
        return BidStep();
    case Phase::Ended:
        break;
    }
    return -1;
}

int LaneEngine::ExhibitAt(int index) const {
    // An index out of range gives 0, the wire's "no lot", which fills the next and after fields
    // near the end of the list.
    return index >= 0 && index < m_config.lots.size() ? m_config.lots.at(index).exhibit : 0;
}

int LaneEngine::CurrentExhibit() const {
    switch (m_phase) {
    case Phase::Announced:
    case Phase::Opening:
    case Phase::Bidding:
    case Phase::Result:
        return ExhibitAt(m_index);
    default:
        return 0;
    }
}

QList<int> LaneEngine::UpcomingExhibits() const {
    QList<int> out;
    if (m_phase == Phase::Ended)
        return out;
    // Before the first lot m_index is -1, so the list starts at lot 0; in Result the lot just
    // closed, at m_index, is left out.
    for (int i = qMax(0, m_index + 1); i < m_config.lots.size(); ++i)
        out.append(m_config.lots.at(i).exhibit);
    return out;
}

int LaneEngine::PlacesUntil(int exhibit) const {
    if (m_phase == Phase::Ended)
        return -1;
    // Between lots counting starts at the next lot with offset 1, so that lot is still one place
    // away: in Waiting with m_index 2, lot 3 gives 3-3+1 = 1. With lot 2 on the block, lot 4 gives
    // 2.
    const int current = CurrentExhibit() != 0 ? m_index : m_index + 1;
    const int offset = CurrentExhibit() != 0 ? 0 : 1;
    for (int i = qMax(0, current); i < m_config.lots.size(); ++i) {
        if (m_config.lots.at(i).exhibit == exhibit)
            return i - current + offset;
    }
    return -1;
}

QList<WatchEntry> LaneEngine::WatchesWithin(int places) const {
    QList<WatchEntry> out;
    for (const WatchEntry& watch : m_config.watches) {
        const int until = PlacesUntil(watch.exhibit);
        // Watches of lots already passed, or of lots not in this lane, give -1 and are dropped.
        if (until >= 0 && until <= places)
            out.append(watch);
    }
    return out;
}

int LaneEngine::Announce() {
    // All per-lot state is reset here so nothing carries over from the previous lot.
    ++m_index;
    if (m_index >= m_config.lots.size()) {
        EndLane();
        return -1;
    }
    const AuctionLot& lot = Lot();
    m_phase = Phase::Announced;
    m_price = 0;
    m_top.clear();
    m_gauge = 0;
    m_bidsThisLot = 0;
    m_reserveMet = false;
    m_lastPrice.clear();
    // The lot's own floorBids, capped, takes precedence; a negative value draws evenly from
    // floorBidsMin to floorBidsMax inclusive: with 2..5, bounded(4) gives 0..3, plus 2.
    m_floorLeft = lot.floorBids >= 0
                      ? qMin(lot.floorBids, kMaxFloorBids)
                      : m_config.floorBidsMin + static_cast<int>(m_rng.bounded(static_cast<quint32>(
                                                    m_config.floorBidsMax - m_config.floorBidsMin + 1)));
    // With resetPercent chance the lot restarts after 1 to 3 bids; otherwise -1 plans no restart.
    m_resetAfterBids = Chance(m_config.resetPercent) ? 1 + static_cast<int>(m_rng.bounded(3u)) : -1;

    const int next = ExhibitAt(m_index + 1);
    // The fields are site, exhibit, the next two exhibits (0 past the end), start price,
    // correction and no-reserve as 0 or 1, and the 1-based position in the lane.
    m_lastAnnouncement = Num(lot.siteNumber) + ',' + Num(lot.exhibit) + ',' + Num(next) + ',' +
                         Num(ExhibitAt(m_index + 2)) + ',' + Num(lot.startPrice) + ',' +
                         Num(lot.correction ? 1 : 0) + ',' + Num(lot.reservePrice == 0 ? 1 : 0) + ',' +
                         Num(m_index + 1);
    Emit("EN:" + m_lastAnnouncement);
    if (next != 0)
        Emit("GR:" + Num(lot.siteNumber) + ',' + Num(next));
    SendCalls();
    emit lotEntered(m_config.lane, lot.exhibit);
    return m_config.pace.announceMs;
}

void LaneEngine::SendCalls() {
    const AuctionLot& lot = Lot();
    const int next = ExhibitAt(m_index + 1);
    QByteArray flags;
    QByteArray called;
    for (const WatchEntry& watch : m_config.watches) {
        // Both call lines pack members as fixed four-character groups, so any other length is
        // skipped.
        if (watch.member.size() != 4)
            continue;
        if (watch.exhibit == lot.exhibit && (watch.flag == 'A' || watch.flag == 'B'))
            flags += watch.flag + watch.member;
        if (next != 0 && watch.exhibit == next)
            called += watch.member;
    }
    if (!flags.isEmpty())
        Emit("FC:" + Num(lot.siteNumber) + ',' + Num(lot.exhibit) + ',' + flags);
    if (!called.isEmpty())
        Emit("FP:" + Num(lot.siteNumber) + ',' + Num(next) + ',' + called);
}

void LaneEngine::Open() {
    const AuctionLot& lot = Lot();
    m_phase = Phase::Opening;
    m_price = lot.startPrice;
    m_top.clear();
    m_gauge = 0;
    // By refreshPercent chance, the announcement and the prefetch of the next lot are sent again
    // as LE and LG.
    if (Chance(m_config.refreshPercent)) {
        Emit("LE:" + m_lastAnnouncement);
        const int next = ExhibitAt(m_index + 1);
        if (next != 0)
            Emit("LG:" + Num(lot.siteNumber) + ',' + Num(next));
    }
    // The opening price goes out with no bidder flags and, for a correction lot, the correction
    // flag.
    SendPrice(lot.correction ? kLotCorrection : 0, 0, {});
}

int LaneEngine::BidStep() {
    const AuctionLot& lot = Lot();
    // This check comes before floor bids, so the planned restart happens as soon as that many
    // bids, from the floor or from members, have been placed.
    if (m_resetAfterBids >= 0 && m_bidsThisLot >= m_resetAfterBids) {
        // The auctioneer restarts the lot, e.g. after a disputed bid.
        m_resetAfterBids = -1;
        Emit(QByteArrayLiteral("RB:"));
        // Returning to Opening makes the next step enter Bidding again and recompute m_reserveMet
        // from the reserve price; m_resetAfterBids is already -1, so the lot restarts at most
        // once.
        m_phase = Phase::Opening;
        m_price = lot.startPrice;
        m_top.clear();
        m_gauge = 0;
        m_reserveMet = false;
        SendPrice(lot.correction ? kLotCorrection : 0, 0, {});
        return m_config.pace.openingMs;
    }
    // While floor bids remain, each step places one, and the gauge stays at 0.
    if (m_floorLeft > 0) {
        --m_floorLeft;
        FloorBid();
        return m_config.pace.bidStepMs;
    }
    // Once the floor is exhausted, each quiet step raises the gauge 0→4→8→16 with cues RV:1, RV:2
    // and RV:6; the step after 16 knocks the lot down. Any new lead sets the gauge back to 0.
    switch (m_gauge) {
    case 0:
        m_gauge = 4;
        Emit(QByteArrayLiteral("RV:1"));
        break;
    case 4:
        m_gauge = 8;
        Emit(QByteArrayLiteral("RV:2"));
        break;
    case 8:
        m_gauge = 16;
        Emit(QByteArrayLiteral("RV:6"));
        break;
    default:
        return KnockDown();
    }
    SendBiddingPrice();
    return m_config.pace.gaugeStepMs;
}

void LaneEngine::FloorBid() {
    TakeLead(m_config.floorBidder);
}

void LaneEngine::TakeLead(const QByteArray& bidder) {
    // The top bidder holds the price shown; a new bidder takes the next step.
    if (!m_top.isEmpty())
        m_price += m_config.bidIncrement;
    m_top = bidder;
    m_gauge = 0;
    ++m_bidsThisLot;
    const AuctionLot& lot = Lot();
    // RV:5 goes out once per lot, the first time the price reaches the reserve; with a reserve of
    // 0 it was already met when bidding opened.
    if (!m_reserveMet && m_price >= lot.reservePrice) {
        m_reserveMet = true;
        Emit(QByteArrayLiteral("RV:5"));
    }
    SendBiddingPrice();
}

int LaneEngine::KnockDown() {
    const AuctionLot& lot = Lot();
    LotResult result{lot.siteNumber, lot.exhibit, m_price, {}, false};
    m_phase = Phase::Result;
    m_gauge = 0;
    // The lot is sold only with a top bidder and the reserve met; otherwise it closes unsold, and
    // the result still carries the last price.
    if (!m_top.isEmpty() && m_reserveMet) {
        result.sold = true;
        result.winner = m_top;
        Emit(QByteArrayLiteral("RV:3"));
        SendPrice(kLotSold, kBidderLeads, m_top);
    } else {
        Emit(QByteArrayLiteral("RV:4"));
        SendPrice(0, kBidderUnsold, {});
    }
    m_results.append(result);
    emit lotClosed(m_config.lane, result);
    return m_config.pace.resultMs;
}

void LaneEngine::EndLane() {
    m_phase = Phase::Ended;
    m_lastAnnouncement.clear();
    m_lastPrice.clear();
    m_price = 0;
    m_top.clear();
    // With no lot left, the closing announcement takes the house's site number from the config.
    Emit("EN:" + Num(m_config.siteNumber) + ",0,0,0,0,0,0,0");
    Emit(QByteArrayLiteral("AS:9"));
    // The lane is over for good: clients following it learn it now, as one joining later does.
    Emit(QByteArrayLiteral("AP:-1"));
    emit laneEnded(m_config.lane);
}

void LaneEngine::SendBiddingPrice() {
    const AuctionLot& lot = Lot();
    int lotFlags = kLotBidding;
    if (lot.correction)
        lotFlags |= kLotCorrection;
    if (m_reserveMet)
        lotFlags |= kLotNoReserve;
    // A leader at gauge 8 gives 2|8 = 10.
    const int bidderFlags = (m_top.isEmpty() ? 0 : kBidderLeads) | (m_gauge & kGaugeMask);
    SendPrice(lotFlags, bidderFlags, {});
}

void LaneEngine::SendPrice(int lotFlags, int bidderFlags, const QByteArray& winner) {
    const AuctionLot& lot = Lot();
    // The line is stored before it is emitted so that Snapshot can replay the latest price.
    m_lastPrice = "PR:" + Num(lot.siteNumber) + ',' + Num(lot.exhibit) + ',' + Num(m_price) + ',' +
                  Num(lotFlags) + ',' + Num(bidderFlags) + ',' + m_top + ',' + winner + ',' +
                  WireDateTime(Clock::current().nowMs());
    const QByteArray line = m_lastPrice;
    Emit(line);
}

void LaneEngine::Emit(const QByteArray& line) {
    emit lineReady(line);
}

int LaneEngine::Chance(int percent) {
    // bounded(100) yields 0..99, so percent 30 is true for 30 of the 100 values; 0 or below is
    // never true, 100 or above is always true.
    return percent > 0 && static_cast<int>(m_rng.bounded(100u)) < percent;
}

QList<QByteArray> LaneEngine::Snapshot() const {
    switch (m_phase) {
    case Phase::Idle:
    case Phase::Waiting:
        if (m_config.openingTime > 0)
            return {"AP:" + Num(m_config.openingTime)};
        return {};
    case Phase::Ended:
        return {QByteArrayLiteral("AP:-1")};
    default:
        break;
    }
    // A lot is on the block or its result is showing: send its announcement and, once any price
    // has gone out, the last price line.
    QList<QByteArray> out{"EN:" + m_lastAnnouncement};
    if (!m_lastPrice.isEmpty())
        out.append(m_lastPrice);
    return out;
}

BidOutcome LaneEngine::SubmitBid(const BidRequest& bid) {
    if (bid.member.isEmpty())
        return BidOutcome::Refused;
    if (m_phase != Phase::Bidding)
        return BidOutcome::NotBidding;
    const AuctionLot& lot = Lot();
    if (bid.siteNumber != lot.siteNumber || bid.exhibit != lot.exhibit)
        return BidOutcome::WrongLot;
    // The bid must name the price shown now; a bid placed against an earlier price is refused as
    // stale.
    if (bid.price != m_price)
        return BidOutcome::StalePrice;
    if (bid.member == m_top)
        return BidOutcome::AlreadyTop;
    TakeLead(bid.member);
    // By floorOutbidPercent chance the floor answers with at least one more bid.
    if (Chance(m_config.floorOutbidPercent))
        m_floorLeft = qMax(m_floorLeft, 1);
    // Bidding is alive again: the gauge starts over from a full step.
    if (m_timer.isActive())
        m_timer.start(m_config.pace.bidStepMs);
    return BidOutcome::Accepted;
}

bool LaneEngine::IsWin(const QByteArray& member, int siteNumber, int exhibit, int price) const {
    // A confirmation matches only the exact sold lot and price that this member won.
    for (const LotResult& result : m_results) {
        if (result.sold && result.winner == member && result.siteNumber == siteNumber &&
            result.exhibit == exhibit && result.price == price)
            return true;
    }
    return false;
}

void LaneEngine::CurrentLot(int& siteNumber, int& exhibit, int& price) const {
    exhibit = CurrentExhibit();
    // Between lots and after the end, this reports the house's site number and 0 for exhibit and
    // price.
    siteNumber = exhibit != 0 ? Lot().siteNumber : m_config.siteNumber;
    price = exhibit != 0 ? m_price : 0;
}

} // namespace qev
