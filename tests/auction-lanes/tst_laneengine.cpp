/*
 * Tests a simulated auction lane: it builds an engine from a list of lots, steps it through its
 * phases on a frozen manual clock, and checks both the coded lines it emits through lineReady and
 * its query methods. Each test makes a LaneEngine from Config and attaches a Capture that records
 * every emitted line. It then advances the engine with StepTo or RunToEnd and reads fields out of
 * the captured "PR:", "RV:", "EN:" and other lines. init installs a ManualClock as the scoped
 * clock before each test and cleanup removes it, so every engine a test creates reads that one
 * fixed time. Config sets the floor-outbid, reset and refresh percentages to zero, so a lot plays
 * out the same way each time unless a test raises one of them.
 */
#include "common/clock.h"
#include "tools/auction-house/lanes/laneengine.h"
#include "tools/auction-house/lanes/wirefields.h"

#include <QtTest>

using namespace qev;

namespace {

// Collects what an engine broadcasts.
struct Capture {
    // The feed is the connection's context, so the lambda is disconnected when the feed is
    // destroyed. The lambda captures this, so the Capture must stay alive for as long as the feed
    // can still emit.
    explicit Capture(LaneFeed& feed) {
        QObject::connect(&feed, &LaneFeed::lineReady, &feed,
                         [this](const QByteArray& line) { lines.append(line); });
    }
    // Returns the payloads of the lines that begin with the given code, with the first three bytes
    // cut off. Every caller passes a three-character code such as "PR:".
    QList<QByteArray> WithCode(const char* code) const {
        QList<QByteArray> out;
        for (const QByteArray& line : lines) {
            if (line.startsWith(code))
                out.append(line.sliced(3));
        }
        return out;
    }
    // Gives the most recent price payload, or an empty array if no "PR:" line has been emitted
    // yet.
    QByteArray LastPrice() const {
        const auto prices = WithCode("PR:");
        return prices.isEmpty() ? QByteArray() : prices.constLast();
    }
    QList<QByteArray> lines;
};

// Every lot is on site 12, the same site Config uses. The rows below treat a reserve of 0 as no
// reserve, and floorBids is passed through unchanged.
AuctionLot Lot(int exhibit, int start, int reserve, int floorBids, bool correction = false) {
    AuctionLot lot;
    lot.siteNumber = 12;
    lot.exhibit = exhibit;
    lot.startPrice = start;
    lot.reservePrice = reserve;
    lot.floorBids = floorBids;
    lot.correction = correction;
    return lot;
}

// The seed is left at its default, so it matters only in tests that raise one of the percentages.
LaneEngineConfig Config(QList<AuctionLot> lots) {
    LaneEngineConfig config;
    config.siteNumber = 12;
    config.lots = std::move(lots);
    config.pace = EnginePace::Fast();
    config.floorOutbidPercent = 0;
    config.resetPercent = 0;
    config.refreshPercent = 0;
    return config;
}

// Steps until the phase is reached (or the lane ends); false if it never comes.
bool StepTo(LaneEngine& engine, LaneEngine::Phase phase) {
    // The loop is capped at 10,000 steps so that a phase the engine never reaches cannot hang the
    // test. A negative return from Step is taken to mean the lane has nothing left to do.
    for (int i = 0; i < 10'000 && engine.CurrentPhase() != phase; ++i) {
        if (engine.Step() < 0)
            break;
    }
    return engine.CurrentPhase() == phase;
}

void RunToEnd(LaneEngine& engine) {
    // Steps until Step returns a negative value, with a cap of 100,000 iterations.
    for (int i = 0; i < 100'000 && engine.Step() >= 0; ++i) {
    }
}

// The site defaults to the lane's site 12, so only rows that test a wrong site pass another value.
BidRequest Bid(const QByteArray& member, int exhibit, int price, int site = 12) {
    return BidRequest{member, site, exhibit, price};
}

} // namespace

class TstLaneEngine : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The ScopedClock holds a reference to the ManualClock. It is therefore created after the
        // clock here and reset before the clock in cleanup.
        m_clock = std::make_unique<ManualClock>(1'700'000'000'000);
        m_scoped = std::make_unique<ScopedClock>(*m_clock);
    }
    void cleanup() {
        m_scoped.reset();
        m_clock.reset();
    }

    void lotOutcome_data();
    void lotOutcome();
    void memberBid_data();
    void memberBid();
    void memberWinsLot();
    void floorAnswersMember();
    void gaugeRisesBeforeKnockDown();
    void correctionAndNoReserveFlags();
    void resetRestartsLot();
    void laneEndAndSnapshots();
    void memberCalls();
    void placesUntil();
    void priceCarriesServerTime_data();
    void priceCarriesServerTime();
    void sameSeedSameAuction();
    void noLineRepeatsItself();
    void lotsWithoutExhibitAreSkipped();

private:
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ScopedClock> m_scoped;
};

void TstLaneEngine::lotOutcome_data() {
    QTest::addColumn<int>("floorBids");
    QTest::addColumn<int>("reserve");
    QTest::addColumn<bool>("sold");
    QTest::addColumn<int>("price");
    QTest::addColumn<QByteArray>("winner");

    // Start 1000, step 3: the first bidder takes the start price, each further bid adds a step.
    QTest::newRow("no reserve, three floor bids") << 3 << 0 << true << 1006 << QByteArray("0000");
    // With a reserve of 1009, four floor bids go 1000, 1003, 1006, 1009. The fourth bid meets the
    // reserve, so the lot sells at exactly the reserve.
    QTest::newRow("reserve reached") << 4 << 1009 << true << 1009 << QByteArray("0000");
    // Two floor bids stop at 1003, which is below the reserve of 1009, so the lot goes unsold with
    // no winner.
    QTest::newRow("reserve missed") << 2 << 1009 << false << 1003 << QByteArray();
    // With no bids the price stays at the opening 1000.
    QTest::newRow("nobody bids") << 0 << 0 << false << 1000 << QByteArray();
}

void TstLaneEngine::lotOutcome() {
    QFETCH(int, floorBids);
    QFETCH(int, reserve);
    QFETCH(bool, sold);
    QFETCH(int, price);
    QFETCH(QByteArray, winner);

    LaneEngine engine(Config({Lot(105, 1000, reserve, floorBids)}));
    Capture capture(engine);
    // Once the Result phase is reached, the last price line is the knock-down line.
    QVERIFY(StepTo(engine, LaneEngine::Phase::Result));

    const QByteArray last = capture.LastPrice();
    // Payload fields count from 1, with field 1 holding the site. Field 2 is the exhibit, 3 the
    // price, 4 the lot flags, 5 the bidder flags and 7 the winner.
    QCOMPARE(WireInt(last, 2, 0), 105);
    QCOMPARE(WireInt(last, 3, 0), price);
    QCOMPARE(WireInt(last, 4, 0), sold ? 1 : 0); // lot flags: 1 sold, never "bidding"
    QCOMPARE(WireInt(last, 5, 0), sold ? 2 : 1); // bidder flags: 2 leads, 1 not sold
    QCOMPARE(WireField(last, 7), winner);
    // The lane emits "RV:3" on a sale and "RV:4" when a lot does not sell.
    QVERIFY(capture.lines.contains(sold ? QByteArray("RV:3") : QByteArray("RV:4")));
    QCOMPARE(engine.Results().size(), 1);
    QCOMPARE(engine.Results().constFirst().sold, sold);
    QCOMPARE(engine.Results().constFirst().price, price);
}

void TstLaneEngine::memberBid_data() {
    QTest::addColumn<int>("phase"); // 0 opening price shown, 1 bidding, 2 after the result
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("exhibit");
    QTest::addColumn<int>("priceOffset");
    QTest::addColumn<int>("outcome");

    QTest::newRow("current lot and price") << 1 << 12 << 105 << 0 << int(BidOutcome::Accepted);
    QTest::newRow("stale price") << 1 << 12 << 105 << -3 << int(BidOutcome::StalePrice);
    QTest::newRow("price ahead") << 1 << 12 << 105 << 3 << int(BidOutcome::StalePrice);
    QTest::newRow("another exhibit") << 1 << 12 << 106 << 0 << int(BidOutcome::WrongLot);
    QTest::newRow("another site") << 1 << 13 << 105 << 0 << int(BidOutcome::WrongLot);
    QTest::newRow("before bidding opens") << 0 << 12 << 105 << 0 << int(BidOutcome::NotBidding);
    QTest::newRow("lot closed") << 2 << 12 << 105 << 0 << int(BidOutcome::NotBidding);
}

void TstLaneEngine::memberBid() {
    QFETCH(int, phase);
    QFETCH(int, site);
    QFETCH(int, exhibit);
    QFETCH(int, priceOffset);
    QFETCH(int, outcome);

    // Exhibit 106 exists but is not on the block, so bids naming it get WrongLot.
    LaneEngine engine(Config({Lot(105, 1000, 0, 1), Lot(106, 500, 0, 1)}));
    Capture capture(engine);
    // Maps the row's phase number to the phase to stop at.
    const LaneEngine::Phase target = phase == 0   ? LaneEngine::Phase::Opening
                                     : phase == 1 ? LaneEngine::Phase::Bidding
                                                  : LaneEngine::Phase::Result;
    QVERIFY(StepTo(engine, target));
    // The state is recorded before the bid so that a refused bid can be shown to have changed
    // nothing.
    const QByteArray topBefore = engine.TopBidder();
    const int priceBefore = engine.CurrentPrice();
    const qsizetype linesBefore = capture.lines.size();

    // Offsets of ±3 are one step either way, and both count as stale. Only the exact current price
    // is accepted.
    QCOMPARE(int(engine.SubmitBid(Bid("1234", exhibit, priceBefore + priceOffset, site))), outcome);
    if (outcome == int(BidOutcome::Accepted)) {
        QCOMPARE(engine.TopBidder(), QByteArray("1234"));
        const QByteArray price = capture.LastPrice();
        QCOMPARE(WireField(price, 6), QByteArray("1234"));
        // Bit 2 of the bidder flags marks that someone leads, as in the lotOutcome rows.
        QVERIFY(WireInt(price, 5, 0) & 2);
    } else {
        // An ignored bid changes nothing and says nothing.
        QCOMPARE(engine.TopBidder(), topBefore);
        QCOMPARE(engine.CurrentPrice(), priceBefore);
        QCOMPARE(capture.lines.size(), linesBefore);
    }
}

void TstLaneEngine::memberWinsLot() {
    // With no floor bids, only member bids move the price.
    LaneEngine engine(Config({Lot(105, 1000, 0, 0)}));
    Capture capture(engine);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Bidding));
    QCOMPARE(engine.SubmitBid(Bid("1234", 105, 1000)), BidOutcome::Accepted);
    QCOMPARE(engine.CurrentPrice(), 1000); // the first bidder takes the start price
    // A repeat bid from the member who already leads is refused as AlreadyTop and leaves the price
    // as it is.
    QCOMPARE(engine.SubmitBid(Bid("1234", 105, 1000)), BidOutcome::AlreadyTop);
    // When someone already leads, a bid at the current price lifts the price one step: member 5678
    // answers 1000 and leads at 1003. Member 1234 then answers 1003 and leads at 1006.
    QCOMPARE(engine.SubmitBid(Bid("5678", 105, 1000)), BidOutcome::Accepted);
    QCOMPARE(engine.CurrentPrice(), 1003);
    QCOMPARE(engine.SubmitBid(Bid("1234", 105, 1003)), BidOutcome::Accepted);
    QCOMPARE(engine.CurrentPrice(), 1006);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Result));

    const QByteArray last = capture.LastPrice();
    QCOMPARE(WireInt(last, 3, 0), 1006);
    QCOMPARE(WireInt(last, 4, 0), 1);
    QCOMPARE(WireInt(last, 5, 0), 2);
    QCOMPARE(WireField(last, 6), QByteArray("1234"));
    QCOMPARE(WireField(last, 7), QByteArray("1234"));
    // IsWin must match member, site, exhibit and final price exactly. 1003 was only an
    // intermediate price, and 5678 did not finish on top.
    QVERIFY(engine.IsWin("1234", 12, 105, 1006));
    QVERIFY(!engine.IsWin("1234", 12, 105, 1003));
    QVERIFY(!engine.IsWin("5678", 12, 105, 1006));
}

void TstLaneEngine::floorAnswersMember() {
    LaneEngineConfig config = Config({Lot(105, 1000, 0, 0)});
    // At 100 percent the floor outbids every member lead on the next step.
    config.floorOutbidPercent = 100;
    LaneEngine engine(config);
    Capture capture(engine);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Bidding));
    QCOMPARE(engine.SubmitBid(Bid("1234", 105, 1000)), BidOutcome::Accepted);
    // One step is enough for the floor to answer: "0000" takes the lead at 1003.
    engine.Step();
    QCOMPARE(engine.TopBidder(), QByteArray("0000"));
    QCOMPARE(engine.CurrentPrice(), 1003);
    // The member's old price is stale now.
    QCOMPARE(engine.SubmitBid(Bid("1234", 105, 1000)), BidOutcome::StalePrice);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Result));
    // Because the floor answers every lead, it also ends up as the winner.
    QCOMPARE(WireField(capture.LastPrice(), 7), QByteArray("0000"));
}

void TstLaneEngine::gaugeRisesBeforeKnockDown() {
    LaneEngine engine(Config({Lot(105, 1000, 0, 1)}));
    Capture capture(engine);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Result));
    QList<int> gauges;
    QList<QByteArray> cues;
    // The mask 28 is 4 | 8 | 16, which keeps only the three gauge bits of the bidder flags. These
    // are the levels 4, 8 and 16 in the expected list.
    for (const QByteArray& line : capture.lines) {
        if (line.startsWith("PR:"))
            gauges.append(WireInt(QByteArrayView(line).sliced(3), 5, 0) & 28);
        else if (line.startsWith("RV:"))
            cues.append(line);
    }
    // opening, start of bidding, floor bid, three gauge levels, knock-down
    QCOMPARE(gauges, (QList<int>{0, 0, 0, 4, 8, 16, 0}));
    // The cues come in this order, with "RV:6" after the floor bid and before the sale cue "RV:3".
    QCOMPARE(cues, (QList<QByteArray>{"RV:1", "RV:2", "RV:6", "RV:3"}));
}

void TstLaneEngine::correctionAndNoReserveFlags() {
    // The reserve of 1003 is met by the second of the two floor bids. The lot is also marked as a
    // correction.
    LaneEngine engine(Config({Lot(105, 1000, 1003, 2, true)}));
    Capture capture(engine);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Result));
    const auto prices = capture.WithCode("PR:");
    // There must be at least four prices: the opening, the start of bidding, and the two floor
    // bids.
    QVERIFY(prices.size() >= 4);
    QCOMPARE(WireInt(prices.at(0), 4, 0), 16);         // opening price: correction only
    QCOMPARE(WireInt(prices.at(1), 4, 0), 2 | 16);     // bidding, reserve not met
    QCOMPARE(WireInt(prices.at(2), 4, 0), 2 | 16);     // 1000 held by the floor
    QCOMPARE(WireInt(prices.at(3), 4, 0), 2 | 8 | 16); // 1003 meets the reserve
    // "RV:5" is emitted before the price line that meets the reserve.
    QVERIFY(capture.lines.indexOf("RV:5") < capture.lines.indexOf("PR:" + prices.at(3)));
}

void TstLaneEngine::resetRestartsLot() {
    LaneEngineConfig config = Config({Lot(105, 1000, 0, 5)});
    // At 100 percent the lot is reset while the floor is bidding. With these settings, exactly one
    // reset line "RB:" (empty payload) appears.
    config.resetPercent = 100;
    LaneEngine engine(config);
    Capture capture(engine);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Result));
    const qsizetype reset = capture.lines.indexOf("RB:");
    // An index above zero also shows that lines came before the reset.
    QVERIFY(reset > 0);
    QCOMPARE(capture.lines.count("RB:"), 1);
    // The next price starts over: start price, nobody leads, bidding not open.
    const QByteArray after = capture.lines.at(reset + 1);
    QVERIFY(after.startsWith("PR:"));
    QCOMPARE(WireInt(QByteArrayView(after).sliced(3), 3, 0), 1000);
    QCOMPARE(WireField(QByteArrayView(after).sliced(3), 6), QByteArray());
    QCOMPARE(WireInt(QByteArrayView(after).sliced(3), 4, 0), 0);
}

void TstLaneEngine::laneEndAndSnapshots() {
    LaneEngineConfig config = Config({Lot(105, 1000, 0, 1), Lot(106, 800, 0, 1)});
    // openingTime is the payload of the "AP:" line that is sent while no lot is on the block.
    config.openingTime = 930;
    LaneEngine engine(config);
    Capture capture(engine);
    // Before any step, Snapshot holds only the "AP:" line, and the first step emits that same
    // line.
    QCOMPARE(engine.Snapshot(), (QList<QByteArray>{"AP:930"}));
    engine.Step();
    QCOMPARE(capture.lines, (QList<QByteArray>{"AP:930"}));

    QVERIFY(StepTo(engine, LaneEngine::Phase::Bidding));
    const QList<QByteArray> mid = engine.Snapshot();
    QCOMPARE(mid.size(), 2);
    // While a lot is bidding, the snapshot is the "EN:" line for 105, which names 106 as the next
    // lot, followed by the latest price line. The "GR:" line for 106 has been emitted by then.
    QCOMPARE(mid.at(0), QByteArray("EN:12,105,106,0,1000,0,1,1"));
    QCOMPARE(mid.at(1), "PR:" + capture.LastPrice());
    QVERIFY(capture.lines.contains("GR:12,106"));

    RunToEnd(engine);
    QCOMPARE(engine.CurrentPhase(), LaneEngine::Phase::Ended);
    // A lane ends with an all-zero "EN:" line, then "AS:9", then "AP:-1". After that, Snapshot
    // gives only "AP:-1".
    QCOMPARE(capture.lines.mid(capture.lines.size() - 3),
             (QList<QByteArray>{"EN:12,0,0,0,0,0,0,0", "AS:9", "AP:-1"}));
    QCOMPARE(engine.Snapshot(), (QList<QByteArray>{"AP:-1"}));
    QCOMPARE(engine.Results().size(), 2);
    // Once the lane has ended, any bid gets NotBidding.
    QCOMPARE(engine.SubmitBid(Bid("1234", 106, 800)), BidOutcome::NotBidding);
}

void TstLaneEngine::memberCalls() {
    LaneEngineConfig config = Config({Lot(105, 1000, 0, 0), Lot(106, 800, 0, 0)});
    // Each watch is a member, an exhibit and a group letter. "12345" has five characters, and the
    // check below shows it is left out.
    config.watches = {{"1234", 105, 'A'}, {"5678", 105, 'B'}, {"12345", 105, 'A'}, {"4321", 106, 'A'}};
    LaneEngine engine(config);
    Capture capture(engine);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Announced));
    // Only four-character member numbers fit the groups.
    QCOMPARE(capture.WithCode("FC:"), (QList<QByteArray>{"12,105,A1234B5678"}));
    // When lot 105 is announced, its watchers appear in one "FC:" line as letter-then-member
    // pairs. The watcher of 106 appears in an "FP:" line without a letter.
    QCOMPARE(capture.WithCode("FP:"), (QList<QByteArray>{"12,106,4321"}));
}

void TstLaneEngine::placesUntil() {
    LaneEngineConfig config = Config({Lot(105, 1000, 0, 0), Lot(106, 800, 0, 0), Lot(110, 800, 0, 0)});
    config.watches = {{"1234", 110, 'A'}, {"5678", 106, 'A'}};
    LaneEngine engine(config);
    // Before any step no lot is on the block, so 105 is one place away and 110 is three places
    // away.
    QCOMPARE(engine.PlacesUntil(105), 1); // nothing on the block yet
    QCOMPARE(engine.PlacesUntil(110), 3);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Announced));
    QCOMPARE(engine.CurrentExhibit(), 105);
    // Once 105 is announced it counts as 0 places away and 110 as 2. An exhibit that is not in the
    // list gives -1.
    QCOMPARE(engine.PlacesUntil(105), 0);
    QCOMPARE(engine.PlacesUntil(110), 2);
    QCOMPARE(engine.PlacesUntil(999), -1);
    QCOMPARE(engine.UpcomingExhibits(), (QList<int>{106, 110}));
    // Only the watch on 106, one place away, falls within 1. The watch on 110 is two places away
    // and is left out.
    QCOMPARE(engine.WatchesWithin(1).size(), 1);
    QCOMPARE(engine.WatchesWithin(1).constFirst().member, QByteArray("5678"));
    RunToEnd(engine);
    // After the end, every exhibit gives -1 and nothing is upcoming.
    QCOMPARE(engine.PlacesUntil(110), -1);
    QVERIFY(engine.UpcomingExhibits().isEmpty());
}

void TstLaneEngine::priceCarriesServerTime_data() {
    QTest::addColumn<qint64>("epochMs");
    QTest::addColumn<QByteArray>("wire");
    // Field 8 is a day count in which the Unix epoch is day 25569, written with ten decimals.
    // 86,400,000 + 43,200,000 ms is 1.5 days, giving 25570.5. One millisecond is 1/86,400,000 of a
    // day, about 0.0000000116.
    QTest::newRow("unix epoch") << qint64(0) << QByteArray("25569.0000000000");
    QTest::newRow("noon a day later") << qint64(86'400'000 + 43'200'000) << QByteArray("25570.5000000000");
    QTest::newRow("one millisecond") << qint64(1) << QByteArray("25569.0000000116");
}

void TstLaneEngine::priceCarriesServerTime() {
    QFETCH(qint64, epochMs);
    QFETCH(QByteArray, wire);
    // The clock is set before the engine is built, and the price line carries the time the clock
    // reads when the line is sent.
    m_clock->setNowMs(epochMs);
    LaneEngine engine(Config({Lot(105, 1000, 0, 0)}));
    Capture capture(engine);
    QVERIFY(StepTo(engine, LaneEngine::Phase::Opening));
    QCOMPARE(WireField(capture.LastPrice(), 8), wire);
}

void TstLaneEngine::sameSeedSameAuction() {
    auto play = [](quint32 seed) {
        LaneEngineConfig config = Config({});
        for (int i = 0; i < 20; ++i)
            config.lots.append(Lot(100 + i, 500 + 10 * i, i % 3 == 0 ? 560 + 10 * i : 0, -1, i % 4 == 0));
        config.seed = seed;
        config.resetPercent = 20;
        config.refreshPercent = 30;
        LaneEngine engine(config);
        Capture capture(engine);
        RunToEnd(engine);
        return capture.lines;
    };
    // The same seed must give the same sequence of lines, and a different seed a different one.
    QCOMPARE(play(7), play(7));
    QVERIFY(play(7) != play(8));
}

void TstLaneEngine::noLineRepeatsItself() {
    // A client drops a line equal to the one before it, so the lane must never send one twice
    // in a row; the frozen clock gives every price the same time stamp.
    LaneEngineConfig config = Config({});
    for (int i = 0; i < 60; ++i)
        config.lots.append(Lot(100 + i, 500, i % 2 ? 530 : 0, -1, i % 5 == 0));
    config.resetPercent = 30;
    config.refreshPercent = 30;
    config.floorOutbidPercent = 50;
    config.watches = {{"1234", 110, 'A'}, {"1234", 111, 'B'}};
    LaneEngine engine(config);
    Capture capture(engine);
    for (int i = 0; i < 100'000 && engine.CurrentPhase() != LaneEngine::Phase::Ended; ++i) {
        // On every seventh iteration during bidding, the member bids at the current price. The
        // outcome is ignored; the bids are only there to stir up the line stream.
        if (engine.CurrentPhase() == LaneEngine::Phase::Bidding && i % 7 == 0)
            engine.SubmitBid(Bid("1234", engine.CurrentExhibit(), engine.CurrentPrice()));
        engine.Step();
    }
    QCOMPARE(engine.CurrentPhase(), LaneEngine::Phase::Ended);
    // Compares each line with the one before it.
    for (qsizetype i = 1; i < capture.lines.size(); ++i)
        QVERIFY2(capture.lines.at(i) != capture.lines.at(i - 1), capture.lines.at(i).constData());
}

void TstLaneEngine::lotsWithoutExhibitAreSkipped() {
    // Only lot 105 may go on the block. The lot with exhibit 0 and lot 106, whose start price is
    // -5, are both expected never to appear.
    LaneEngine engine(Config({Lot(0, 1000, 0, 0), Lot(105, 1000, 0, 0), Lot(106, -5, 0, 0)}));
    Capture capture(engine);
    RunToEnd(engine);
    // The only "EN:" lines are the one for 105 and the all-zero closing line.
    QCOMPARE(capture.WithCode("EN:"), (QList<QByteArray>{"12,105,0,0,1000,0,1,1", "12,0,0,0,0,0,0,0"}));
}

QTEST_GUILESS_MAIN(TstLaneEngine)
#include "tst_laneengine.moc"
