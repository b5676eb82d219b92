/*
 * Runs a local auction house whose servers are all owned by this object, and keeps the directory
 * of their addresses that the sign-in server hands to clients. Start brings up the data server
 * first, fills the directory from the config, then optionally the web, audio and lane servers,
 * each overwriting directory entries with its real addresses. The sign-in server listens last, so
 * the first client sees a complete directory. Lane engine signals and watch changes all funnel
 * into LaneChanged, which arms a single-shot timer. When the timer fires, PublishBulletins pushes
 * each lane's alarm list and one lane-information line through the data server.
 */
#include "tools/auction-house/auctionhouse.h"

#include "tools/auction-house/audio/audioserver.h"
#include "tools/auction-house/catalogue/carcatalogue.h"
#include "tools/auction-house/dataserver.h"
#include "tools/auction-house/housewatchlist.h"
#include "tools/auction-house/lanes/auctionlanes.h"
#include "tools/auction-house/lanes/laneengine.h"
#include "tools/auction-house/signinserver.h"
#include "tools/auction-house/web/auctionwebserver.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QStringEncoder>

namespace qev {

namespace {

// StartAudio clamps the configured codec to at most this value, and this codec forces the sample
// rate to kGsmRate whatever the config says.
constexpr int kGsmCodec = 2;
constexpr int kGsmRate = 8000;
constexpr int kLotBidding = 2;
constexpr int kLotSold = 1;
constexpr int kBidderLeads = 2;
constexpr int kBidderUnsold = 1;

// The n-th comma-separated field of a plain lane line's payload, from 1; 0 when not a number.
int Field(const QByteArray& line, int n) {
    // mid(3) drops a three-character tag such as "EN:"; for "PR:7,0,150", Field(line, 3) gives
    // 150, and Field(line, 4) gives 0.
    const QByteArrayList fields = line.mid(3).split(',');
    return n >= 1 && n <= fields.size() ? fields[n - 1].toInt() : 0;
}

// "093000" gives 93000, and text that is not all digits gives 0.
int TimeOfDay(const QByteArray& hhmmss) {
    return hhmmss.toInt();
}

} // namespace

// Members initialise in declaration order, so m_directory and m_log already exist when the sign-in
// server takes them. The sign-in server receives the directory before Start fills it, so what it
// announces is the directory as it stands at each sign-in.
AuctionHouse::AuctionHouse(HouseConfig config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_catalogue(std::make_unique<CarCatalogue>(m_config.seed))
    , m_signIn(new SignInServer(m_config, m_directory, m_log, this))
    , m_data(new DataServer(m_log, m_config.dataKeepAliveSeconds, this)) {
    // Single-shot, so a burst of lane changes within the interval costs one publication.
    m_bulletinTimer.setSingleShot(true);
    m_bulletinTimer.setInterval(kBulletinIntervalMs);
    connect(&m_bulletinTimer, &QTimer::timeout, this, &AuctionHouse::TimeBulletinTimer);
}

AuctionHouse::~AuctionHouse() {
    // The lanes go first: their signals reach the audio server and the bulletins.
    m_bulletinTimer.stop();
    // Deleting here, before QObject destroys its remaining children, is what puts the lanes first.
    // Qt removes a deleted child from its parent's list, so the lanes are not destroyed twice.
    delete m_lanes;
}

bool AuctionHouse::Start(QString* error) {
    const auto fail = [error](const QString& what, const QString& why) {
        if (error)
            *error = what + QStringLiteral(": ") + why;
        return false;
    };
    // A second start would open a second set of lanes and servers behind the announced ones.
    if (m_started)
        return fail(QStringLiteral("house"), QStringLiteral("already started"));
    // Set before anything listens, so a Start that fails part-way also refuses every later call.
    m_started = true;
    // The data server goes first because its actual port, not the configured one, goes into the
    // directory.
    if (!m_data->Listen(m_config.listen, m_config.dataPort))
        return fail(QStringLiteral("data server"), m_data->ErrorString());

    m_directory.dataAddress = Address(m_data->Port());
    m_directory.audioAddress = m_config.audioAddress;
    m_directory.audioSampleRate = m_config.audioSampleRate;
    m_directory.lanes.clear();
    // One directory entry per configured lane, with the config's router addresses. StartLanes and
    // StartWeb may overwrite these fields later.
    for (int l = 0; l < m_config.lanes.size(); ++l) {
        const HouseLane& lane = m_config.lanes[l];
        HouseDirectory::Lane entry;
        entry.code = lane.code;
        entry.biddingRouter = lane.biddingRouter;
        entry.watchRouter = lane.watchRouter;
        // Detail bases go out without scheme and slash, as the client completes them.
        const QByteArray lanePath = m_config.webBase + "/lane" + QByteArray::number(l + 1);
        entry.detailUrlBase = lanePath + "/detail";
        entry.photoUrlBase = "http://" + lanePath + "/photo/";
        m_directory.lanes.append(entry);
    }

    QString why;
    // Audio starts before the lanes so StartLanes finds m_audio when it decides whether to follow
    // lane 0.
    if (m_config.webServer && !StartWeb(why))
        return fail(QStringLiteral("web server"), why);
    if (m_config.audioServer && !StartAudio(why))
        return fail(QStringLiteral("audio server"), why);
    if (m_config.liveLanes && !StartLanes(why))
        return fail(QStringLiteral("lanes"), why);

    if (!m_signIn->Listen(m_config.listen, m_config.signInPort))
        return fail(QStringLiteral("sign-in server"), m_signIn->ErrorString());
    m_log.Note("house", QByteArray("sign-in server on " + SignInAddress() + ", data server on " +
                                   m_directory.dataAddress));
    // Bulletins go out before Run, so subscribers see the lanes' opening state before the first
    // lot moves.
    if (m_lanes) {
        PublishBulletins();
        m_lanes->Run();
    }
    return true;
}

bool AuctionHouse::StartWeb(QString& why) {
    // The web server draws its photos and cards with fonts.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        why = QStringLiteral("needs a QGuiApplication");
        return false;
    }
    AuctionWebConfig web;
    web.address = m_config.listen;
    web.port = m_config.webPort;
    web.catalogueSeed = m_config.seed;
    web.lanes.clear();
    for (const HouseLane& lane : std::as_const(m_config.lanes))
        web.lanes.append({QString::fromLatin1(lane.code), lane.exhibits});
    m_web = new AuctionWebServer(web, this);
    if (!m_web->IsListening()) {
        why = QStringLiteral("cannot listen on port ") + QString::number(m_config.webPort);
        return false;
    }
    // The first hook lists a member's watched lane/exhibit pairs from m_config.watches; the second
    // routes an alarm toggle from the web page to SetWatch.
    m_web->SetAlarmHooks(
        {[this](int member) {
             QList<AlarmWatch> watched;
             for (const HouseWatch& w : HouseWatchList::OfMember(m_config.watches, member))
                 watched.append({w.lane, w.exhibit});
             return watched;
         },
         [this](int member, int lane, int exhibit, bool on) { return SetWatch(member, lane, exhibit, on); }});
    const QByteArray detail = m_web->DetailBaseUrl().toEncoded();
    const QByteArray photo = m_web->ImageBaseUrl().toEncoded();
    // Every lane shares the running web server's real base URLs, replacing the per-lane paths
    // built from webBase in Start.
    for (HouseDirectory::Lane& lane : m_directory.lanes) {
        lane.detailUrlBase = detail;
        lane.photoUrlBase = photo;
    }
    m_log.Note("house", "web server on " + m_web->BaseUrl().toEncoded());
    return true;
}

bool AuctionHouse::StartAudio(QString& why) {
    AudioServerConfig audio;
    audio.address = m_config.listen;
    audio.port = m_config.audioPort;
    // Out-of-range codecs are clamped rather than refused: 5 becomes 2 and -1 becomes 0.
    audio.codec = qBound(0, m_config.audioCodec, kGsmCodec);
    audio.sampleRate = audio.codec == kGsmCodec ? kGsmRate : m_config.audioSampleRate;
    // Lots of a fast lane pass too quickly to be voiced; the server then chants on its own.
    audio.autoChant = !m_config.liveLanes || m_config.fastPace;
    m_audio = new AudioServer(audio, this);
    if (!m_audio->Listen()) {
        why = m_audio->ErrorString();
        return false;
    }
    // Replaces the configured audioAddress with the bound one, so audioPort 0 still announces a
    // usable address.
    m_directory.audioAddress = Address(m_audio->Port());
    m_directory.audioSampleRate = audio.sampleRate;
    m_log.Note("house", "audio server on " + m_directory.audioAddress);
    return true;
}

bool AuctionHouse::StartLanes(QString& why) {
    QList<LaneEngineConfig> engines;
    for (int l = 0; l < m_config.lanes.size(); ++l) {
        const HouseLane& lane = m_config.lanes[l];
        LaneEngineConfig engine;
        engine.lane = l;
        engine.siteNumber = m_config.siteNumber;
        engine.pace = m_config.fastPace ? EnginePace::Fast() : EnginePace::Scaled(m_config.paceScale);
        // Each lane gets its own engine seed: with seed 2016, lane 1 runs on 2017.
        engine.seed = m_config.seed + static_cast<quint32>(l);
        // The last two characters (seconds) are dropped: "093000" gives 930 and "100000" gives
        // 1000.
        engine.openingTime = lane.timeFrom.left(lane.timeFrom.size() - 2).toInt();
        // Reserves are drawn from the seed, so the same seed sells the same lots.
        QRandomGenerator reserves(m_config.seed ^ (0x5eed0000u + static_cast<quint32>(l)));
        for (int exhibit :
             m_catalogue->RunningOrder(l, qBound(0, lane.exhibits, CarCatalogue::LaneSpan - 1))) {
            const CatalogueLot lot = m_catalogue->Lot(exhibit);
            AuctionLot auctionLot;
            auctionLot.siteNumber = m_config.siteNumber;
            auctionLot.exhibit = exhibit;
            // Catalogue prices are in yen, while the lane works in thousands: 1,250,000 yen
            // becomes 1250.
            auctionLot.startPrice = lot.startPriceYen / 1000;
            auctionLot.correction = !lot.correction.isEmpty();
            // One lot in four sells without reserve.
            auctionLot.reservePrice =
                reserves.bounded(4u) == 0
                    ? 0
                    : auctionLot.startPrice + 3 * static_cast<int>(reserves.bounded(1u, 20u));
            engine.lots.append(auctionLot);
        }
        engine.watches = EngineWatches(l);
        engines.append(engine);
    }
    m_lanes = new AuctionLanes(this);
    if (!m_lanes->OpenLive(engines, m_config.listen)) {
        why = QStringLiteral("a lane router cannot listen");
        return false;
    }
    // LaneCount indexes m_directory.lanes, which Start built with one entry per configured lane.
    for (int l = 0; l < m_lanes->LaneCount(); ++l) {
        m_directory.lanes[l].biddingRouter = m_lanes->RouterAddress(l, RouterKind::Bidding);
        m_directory.lanes[l].watchRouter = m_lanes->RouterAddress(l, RouterKind::Watch);
        LaneEngine* engine = m_lanes->Engine(l);
        // All three lane events only arm the bulletin timer, so each is published at most
        // kBulletinIntervalMs later.
        connect(engine, &LaneEngine::lotEntered, this, &AuctionHouse::LaneChanged);
        connect(engine, &LaneEngine::lotClosed, this, &AuctionHouse::LaneChanged);
        connect(engine, &LaneEngine::laneEnded, this, &AuctionHouse::LaneChanged);
        m_log.Note("house", "lane " + m_directory.lanes[l].code + ": bidding router on " +
                                m_directory.lanes[l].biddingRouter + ", watch router on " +
                                m_directory.lanes[l].watchRouter);
    }
    // Only lane 0 is voiced, and only when the audio server is not already chanting on its own.
    if (m_audio && !m_audio->config().autoChant && m_lanes->LaneCount() > 0)
        FollowLaneWithAudio(0);
    return true;
}

void AuctionHouse::FollowLaneWithAudio(int lane) {
    // The auctioneer heard is lane A's: a new lot at its start price, then each price step.
    connect(&m_lanes->Feed(lane), &LaneFeed::lineReady, m_audio, [audio = m_audio](const QByteArray& line) {
        // An EN line with a positive second field starts a lot at its fifth field. A PR line whose
        // third field is 0 or not a number is ignored.
        if (line.startsWith("EN:") && Field(line, 2) > 0)
            audio->NewLot(Field(line, 5));
        else if (line.startsWith("PR:") && Field(line, 3) > 0)
            audio->PriceStep(Field(line, 3));
    });
}

// Filters the house-wide watch list down to one lane, dropping the lane number the engine does not
// need.
QList<WatchEntry> AuctionHouse::EngineWatches(int lane) const {
    QList<WatchEntry> watches;
    for (const HouseWatch& w : std::as_const(m_config.watches)) {
        if (w.lane == lane)
            watches.append({w.member, w.exhibit, w.flag});
    }
    return watches;
}

bool AuctionHouse::SetWatch(int member, int lane, int exhibit, bool on) {
    // Unknown lanes and exhibit numbers of 0 or less are refused before the list is touched.
    if (lane < 0 || lane >= m_config.lanes.size() || exhibit <= 0)
        return false;
    const HouseWatchList::Outcome outcome = HouseWatchList::Set(m_config.watches, member, lane, exhibit, on);
    // An Unchanged outcome still counts as success, but only a real change logs, updates the
    // engine and republishes.
    if (outcome != HouseWatchList::Outcome::Changed)
        return outcome == HouseWatchList::Outcome::Unchanged;
    m_log.Note("house", "member " + QByteArray::number(member) + (on ? " watches " : " no longer watches ") +
                            QByteArray::number(exhibit) + " in lane " + m_config.lanes[lane].code);
    // The lane calls the member before the lot from now on, and every client sees the new alarm list.
    if (m_lanes && lane < m_lanes->LaneCount()) {
        // Engine may return null, so the lane's watches are only pushed to an engine that exists.
        if (LaneEngine* engine = m_lanes->Engine(lane))
            engine->SetWatches(EngineWatches(lane));
    }
    // The alarm lists carry the watches, so a change must be republished even when no lot moved.
    LaneChanged();
    return true;
}

void AuctionHouse::LaneChanged() {
    // A running countdown is left alone. Restarting it on each change would keep postponing
    // bulletins while a lane stays busy.
    if (!m_bulletinTimer.isActive())
        m_bulletinTimer.start();
}

void AuctionHouse::PublishBulletins() {
    if (!m_lanes)
        return;
    QList<HouseBulletins::LaneInformation> states;
    for (int l = 0; l < m_lanes->LaneCount(); ++l) {
        // Alarm lists go out under "AM0", "AM1" and so on, one per lane; all lane states share the
        // single "NI" bulletin.
        m_data->Publish("AM" + QByteArray::number(l),
                        HouseBulletins::AlarmList(l, AlarmLots(l), m_config.watches));
        states.append(LaneState(l));
    }
    m_data->Publish(QByteArrayLiteral("NI"), HouseBulletins::Information(states));
}

QList<HouseBulletins::AlarmLot> AuctionHouse::AlarmLots(int lane) {
    const LaneEngine& engine = *m_lanes->Engine(lane);
    QList<int> exhibits = engine.UpcomingExhibits();
    // A CurrentExhibit of 0 means no lot is on the block, so only upcoming lots are listed then.
    if (engine.CurrentExhibit() != 0)
        exhibits.prepend(engine.CurrentExhibit());
    QList<HouseBulletins::AlarmLot> lots;
    for (int exhibit : exhibits) {
        // Only the first kMaxAlarmEntries lots go into the list, the current lot counting first.
        if (lots.size() >= HouseBulletins::kMaxAlarmEntries)
            break;
        lots.append({exhibit, LotText(exhibit)});
    }
    return lots;
}

QByteArray AuctionHouse::LotText(int exhibit) {
    // Texts are cached per exhibit, so each lot is encoded once however often bulletins go out.
    const auto found = m_lotTexts.constFind(exhibit);
    if (found != m_lotTexts.cend())
        return *found;
    const CatalogueLot lot = m_catalogue->Lot(exhibit);
    // Lot texts go out in the Windows-31J encoding, e.g. model year, a space, then the car name.
    QStringEncoder sjis("windows-31j");
    const QByteArray text = sjis.encode(lot.modelYear + QLatin1Char(' ') + lot.carName);
    m_lotTexts.insert(exhibit, text);
    return text;
}

HouseBulletins::LaneInformation AuctionHouse::LaneState(int lane) const {
    const LaneEngine& engine = *m_lanes->Engine(lane);
    const HouseLane& config = m_config.lanes[lane];
    HouseBulletins::LaneInformation info;
    info.siteNumber = m_config.siteNumber;
    info.lane = lane;
    info.code = config.code;
    info.timeFrom = TimeOfDay(config.timeFrom);
    info.timeTo = TimeOfDay(config.timeTo);
    for (const LotResult& r : engine.Results())
        info.lotsSold += r.sold ? 1 : 0;
    info.lotsDone = static_cast<int>(engine.Results().size());
    info.lotsLeft = static_cast<int>(engine.UpcomingExhibits().size());
    // Idle, Waiting and Ended return before exhibit, price and flags are set, so those fields keep
    // their defaults.
    switch (engine.CurrentPhase()) {
    case LaneEngine::Phase::Idle:
    case LaneEngine::Phase::Waiting:
        // Before the first lot: the opening time, or unknown when the lane announces none.
        info.laneState = engine.Config().openingTime > 0 ? engine.Config().openingTime : -3;
        return info;
    case LaneEngine::Phase::Ended:
        info.laneState = -1;
        return info;
    default:
        break;
    }
    info.laneState = 0;
    info.exhibit = engine.CurrentExhibit();
    info.price = engine.CurrentPrice();
    // With 4 lots done, a lot under bidding is position 5, while a result still showing counts as
    // 4.
    info.position = info.lotsDone + (engine.CurrentPhase() == LaneEngine::Phase::Result ? 0 : 1);
    if (engine.CurrentPhase() == LaneEngine::Phase::Bidding)
        info.lotFlags = kLotBidding;
    // A leading bidder sets kBidderLeads together with the engine's gauge flags.
    if (!engine.TopBidder().isEmpty())
        info.bidderFlags = kBidderLeads | engine.GaugeFlags();
    // In the result phase, a sale keeps the bidder flags and sets kLotSold. No sale replaces the
    // bidder flags with kBidderUnsold and clears the lot flags.
    if (engine.CurrentPhase() == LaneEngine::Phase::Result && !engine.Results().isEmpty()) {
        const bool sold = engine.Results().constLast().sold;
        info.lotFlags = sold ? kLotSold : 0;
        info.bidderFlags = sold ? info.bidderFlags : kBidderUnsold;
    }
    return info;
}

QByteArray AuctionHouse::SignInAddress() const {
    return Address(m_signIn->Port());
}

QByteArray AuctionHouse::Address(quint16 port) const {
    return m_config.listen.toString().toLatin1() + ':' + QByteArray::number(port);
}

} // namespace qev
