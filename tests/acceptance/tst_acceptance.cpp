// A dealer's whole session, end to end: the program's window with the real browser engine, the live
// audio on a PulseAudio null sink, and the local auction house running a shortened live day in this
// process. Each step keeps a screenshot in the acceptance folder, and the house's own record proves
// the money side at the end: every bid the client reported as sent arrived once, and every lot the
// dealer won was answered exactly once.
#include "app/centerform.h"
#include "app/connectionindicator.h"
#include "app/loginpanel.h"
#include "app/web/webengineenvironment.h"
#include "app/web/webenginewebpane.h"
#include "app/wonlotsscreen.h"
#include "audio/device/qtaudiodevice.h"
#include "audio/device/sesform.h"
#include "common/pumpwait.h"
#include "common/settingsstore.h"
#include "dialogwatcher.h"
#include "journal/dealerjournal.h"
#include "journal/journalstore.h"
#include "lanes/views/tlaneview.h"
#include "lanes/views/twin1of2.h"
#include "lanes/widgets/qev2016pricepanel.h"
#include "pulsenullsink.h"
#include "skin/fontsetup.h"
#include "skin/qev2016grespanel.h"
#include "skin/qev2016header.h"
#include "skin/qev2016jpanel.h"
#include "skin/qev2016orgresbutton.h"
#include "skin/qev2016panel.h"
#include "skin/qev2016resbutton.h"
#include "tools/auction-house/auctionhouse.h"
#include "tools/auction-house/dataserver.h"
#include "tools/auction-house/lanes/auctionlanes.h"
#include "tools/auction-house/lanes/bidrecorder.h"
#include "tools/auction-house/lanes/laneengine.h"
#include "tools/auction-house/lanes/lanefeed.h"
#include "tools/auction-house/signinserver.h"
#include "tools/auction-house/web/auctionwebserver.h"
#include "tools/lane-harness/standinhost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

using namespace qev;

namespace {

// Every PumpWait below is bounded by this or a multiple of it, so a stuck step fails instead of
// hanging.
constexpr int kStepMs = 60000; // a bound on real time for one step, never an assertion about speed
// Lane count used where the test walks both lanes: the watch check and the final tally of wins.
constexpr int kLanes = 2;
// The dealer's login ID; the same bytes name him as top bidder in price lines and as winner in lot
// results.
const QByteArray kMember = QByteArrayLiteral("1001");

// Expected dialog texts are written with carriage returns and compared with each one turned into a
// line feed.
QString Shown(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Goes through Press and ReleaseAt at the centre, the same path the mouse events take, so a
// release over the button clicks it.
void Click(TResButton& b) {
    b.Press({b.width() / 2, b.height() / 2});
    b.ReleaseAt({b.width() / 2, b.height() / 2});
}

// The result lives in a shared pair so a callback arriving after the wait gave up still writes to
// live memory; on timeout the default QVariant comes back.
QVariant RunScript(QWebEnginePage* page, const QString& script) {
    auto state = std::make_shared<std::pair<bool, QVariant>>();
    page->runJavaScript(script, [state](const QVariant& v) { *state = {true, v}; });
    PumpWait([&state] { return state->first; }, kStepMs);
    return state->second;
}

// Field i (from 0) of a comma-separated payload.
QByteArray Field(const QByteArray& payload, int i) {
    // value(i) returns an empty array when the payload has fewer fields.
    return payload.split(',').value(i);
}

} // namespace

// Qt Test runs the private slots in their declared order, and they share one house, dialog watcher
// and window, so each step starts where the previous one ended.
class TestAcceptance : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void startAndUpdateCheck();
    void wrongPasswordThenRight();
    void switchLanes();
    void signInAgainInTwoLanes();
    void watchAndHearTheAuctioneer();
    void alarmRowCountsDownToAWatchedLot();
    void bidOutbidHoldAndWin();
    void secondWinLeftOpen();
    void wonLotsScreen();
    void bidOffCountdown();
    void alarmPageSwitchesToWatch();
    void laneEnds();
    void signOutAnswersTheOpenReport();
    void cleanupTestCase();

private:
    void NewWindow();
    bool LogIn(const QString& password, int tag);
    void Shot(const char* name);
    TLaneView& View(int lane);
    LaneEngine& Engine(int lane) { return *m_house->Lanes()->Engine(lane); }
    QWebEnginePage* AlarmPage();
    // Plays lane A's lots holding the bid button through each until the dealer wins one; false
    // when none was won within the lots allowed.
    bool HoldUntilWon(int maxLots);

    // Holds the settings file, log, cache and the dealer's journal; it is deleted with the test
    // object.
    QTemporaryDir m_dir;
    QDir m_shots;
    QElapsedTimer m_clock;
    int m_shotNumber = 0;
    PulseNullSink m_pulse;
    // When false, the sound-device check in watchAndHearTheAuctioneer is skipped.
    bool m_pulseUp = false;
    std::unique_ptr<AuctionHouse> m_house;
    std::unique_ptr<SettingsStore> m_settings;
    // Counts the effect sounds the window plays, by resource, through the factory NewWindow hands
    // over.
    SoundLog m_sounds;
    std::unique_ptr<DialogWatcher> m_dialogs;
    // Replaced by NewWindow and reset whenever the dealer closes the program.
    std::unique_ptr<TCenterForm> m_window;
    // Lane A's lot and its leader as the auction's last price line had them.
    QByteArray m_lotA;
    QByteArray m_leaderA;
    // Set by the price-line handler once another bidder takes a lot the dealer led.
    bool m_outbid = false;
    // Lots the dealer won, in order; the won-lots screen and the house's results are checked
    // against it.
    QList<LotResult> m_won;
};

void TestAcceptance::initTestCase() {
    InstallFontSubstitutions();
    m_clock.start();
    m_shots.setPath(QStringLiteral(QEV_ACCEPTANCE_SHOTS));
    // Old screenshots are removed so the folder holds only this run's.
    m_shots.removeRecursively();
    QVERIFY(m_shots.mkpath(QStringLiteral(".")));
    // A missing null sink only warns; the rest of the session still runs.
    m_pulseUp = m_pulse.start();
    if (!m_pulseUp)
        qWarning("no PulseAudio null sink (%s): the auctioneer is not checked on a sound device",
                 qPrintable(m_pulse.why()));

    HouseConfig c = HouseConfig::Default();
    // Port 0 lets each server take any free port; the window learns the sign-in address and web
    // port from the settings written below.
    c.signInPort = 0;
    c.dataPort = 0;
    c.webPort = 0;
    c.audioPort = 0;
    c.webServer = true;
    c.liveLanes = true;
    c.audioServer = true;
    QVERIFY(c.SetPace(QStringLiteral("0.2")));
    c.lanes[0].exhibits = 90;
    // Lane B has few lots so it ends during the session, which laneEnds waits for.
    c.lanes[1].exhibits = 12; // lane B ends within the session
    c.watches.clear();        // the dealer sets his own on the alarm page
    m_house = std::make_unique<AuctionHouse>(c);
    QString error;
    QVERIFY2(m_house->Start(&error), qPrintable(error));
    // Tracks lane A's price lines so bidOutbidHoldAndWin can prove the floor outbid the dealer at
    // least once.
    connect(&m_house->Lanes()->Feed(0), &LaneFeed::lineReady, this, [this](const QByteArray& line) {
        if (!line.startsWith("PR:"))
            return;
        // After the "PR:" prefix, field 1 is the exhibit and field 5 its top bidder.
        const QByteArray exhibit = Field(line.mid(3), 1);
        const QByteArray top = Field(line.mid(3), 5);
        // Led by the dealer, then by someone else on the same lot: outbid.
        if (exhibit == m_lotA && m_leaderA == kMember && !top.isEmpty() && top != kMember)
            m_outbid = true;
        m_lotA = exhibit;
        m_leaderA = top;
    });

    const QString ini = m_dir.filePath(QStringLiteral("qevreal.ini"));
    {
        // The block closes the QSettings, writing the file before SettingsStore reads it.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Uri/Login"), QString::fromLatin1(m_house->SignInAddress()));
        s.setValue(QStringLiteral("Uri/Web"),
                   QStringLiteral("http://127.0.0.1:%1").arg(m_house->Web()->Port()));
    }
    m_settings = std::make_unique<SettingsStore>(
        SettingsStore::Paths{ini, m_dir.filePath(QStringLiteral("user/QEV2016/QEV2016.ini"))});
    m_dialogs = std::make_unique<DialogWatcher>();
}

void TestAcceptance::NewWindow() {
    TCenterForm::Services services;
    services.settings = m_settings.get();
    services.makeWebPane = [](QWidget* parent) -> std::unique_ptr<WebPane> {
        return std::make_unique<WebEngineWebPane>(parent);
    };
    services.makeAudioDevice = []() -> std::unique_ptr<AudioDevice> {
        return std::make_unique<QtAudioDevice>();
    };
    services.effectVoices = m_sounds.Factory();
    services.screen = QSize(1280, 1024);
    services.logPath = m_dir.filePath(QStringLiteral("qevreal.log"));
    services.cacheFolder = m_dir.filePath(QStringLiteral("cache/"));
    services.journalPath = m_dir.filePath(QStringLiteral("data/journal.sqlite"));
    // With own build 1, the answer "2,0" leads to the update question and "1,0" to none, as the
    // first and fourth steps check.
    services.ownBuild = 1;
    m_window = std::make_unique<TCenterForm>(std::move(services));
    m_window->show();
}

bool TestAcceptance::LogIn(const QString& password, int tag) {
    m_window->LoginPanel().EdtLoginID().setText(QString::fromLatin1(kMember));
    m_window->LoginPanel().EdtLoginPassword().setText(password);
    // The tag chooses the one-lane or two-lane screen; the sign-in counts as good only when the
    // auction screen shows.
    m_window->Login(tag);
    return m_window->Screen() == TCenterForm::scAuction;
}

void TestAcceptance::Shot(const char* name) {
    // Lets pending frames and repaints land before grabbing the window.
    PumpFor(300); // the engine's frames and the last repaints reach the widgets
    const QString file = m_shots.filePath(
        QStringLiteral("%1_%2.png").arg(++m_shotNumber, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
    QVERIFY(m_window->grab().save(file));
    qInfo("%s after %.1f s", qPrintable(QFileInfo(file).fileName()), m_clock.elapsed() / 1000.0);
}

TLaneView& TestAcceptance::View(int lane) {
    const bool oneLane = m_window->LaneMode() == TCenterForm::lmOneLane;
    // Both views are used through TLaneView; which one depends on the mode the dealer signed in
    // with.
    return static_cast<TLaneView&>(oneLane ? m_window->OneLaneViewOf(lane) : m_window->TwoLaneViewOf(lane));
}

QWebEnginePage* TestAcceptance::AlarmPage() {
    auto* view = qobject_cast<QWebEngineView*>(m_window->AlarmBrowser().Widget());
    // Null when the alarm browser's widget is not a web engine view.
    return view ? view->page() : nullptr;
}

void TestAcceptance::startAndUpdateCheck() {
    // The setup server knows a newer build the dealer may skip: he is asked, says no, and logs in.
    m_house->Web()->SetBuildCheckAnswer("2,0");
    // The dealer declines the update, so the login screen must follow.
    m_dialogs->answerYes = false;
    NewWindow();
    QVERIFY(PumpWait([this] { return m_window->Screen() == TCenterForm::scLogin; }, kStepMs));
    QCOMPARE(
        m_dialogs->texts,
        QStringList{Shown(
            "最新のバージョンが見つかりました。\rQEV WEBページからダウンロードしてインストールしますか？")});
    // The update check is asked exactly once, and each such request carries the client's user
    // agent.
    QCOMPARE(m_house->Web()->RequestCount(QStringLiteral("/checkbuild.php")), 1);
    for (const auto& r : m_house->Web()->Requests())
        if (r.path.contains(QStringLiteral("/checkbuild.php")))
            QCOMPARE(r.userAgent, QByteArray("QEV http client"));
    QVERIFY(m_window->LoginBrowser().NavigationSucceeded());
    Shot("login");
}

void TestAcceptance::wrongPasswordThenRight() {
    m_dialogs->texts.clear();
    QVERIFY(!LogIn(QStringLiteral("wrong"), TLoginPanel::kOneLaneTag));
    // A wrong password shows one dialog and leaves the login screen in place.
    QCOMPARE(m_dialogs->texts, QStringList{Shown("ID/パスワードが間違っています")});
    QCOMPARE(m_window->Screen(), TCenterForm::scLogin);
    QVERIFY(LogIn(QStringLiteral("demo"), TLoginPanel::kOneLaneTag));
    QCOMPARE(m_window->LaneMode(), TCenterForm::lmOneLane);
    QVERIFY(m_window->OneLaneShowsLaneA());
    // Lane A counts as shown once its car information has text.
    QVERIFY(PumpWait([this] { return !View(0).CarInfo().Text().isEmpty(); }, kStepMs));
    Shot("one_lane_A");
}

void TestAcceptance::switchLanes() {
    auto& laneA = static_cast<TWin1Of2&>(m_window->OneLaneViewOf(0));
    Click(laneA.BtnToOtherLane());
    QVERIFY(!m_window->OneLaneShowsLaneA());
    // Lane B's panel replaces lane A's in the one-lane screen.
    QVERIFY(m_window->LanePanel(2).isVisible());
    QVERIFY(!m_window->LanePanel(1).isVisible());
    QVERIFY(PumpWait([this] { return !View(1).CarInfo().Text().isEmpty(); }, kStepMs));
    Shot("one_lane_B");
}

void TestAcceptance::signInAgainInTwoLanes() {
    // The dealer closes the program and starts it again for the two-lane screen.
    m_dialogs->answerYes = true;
    m_dialogs->texts.clear();
    m_window->RequestClose();
    QCOMPARE(m_dialogs->texts, QStringList{Shown("終了しますか？")});
    QVERIFY(!m_window->isVisible());
    m_window.reset();
    // The first close sends exactly one "LO" line to the sign-in server.
    QCOMPARE(m_house->SignIn().LinesWithCode("LO").size(), qsizetype(1));

    m_house->Web()->SetBuildCheckAnswer("1,0");
    m_dialogs->texts.clear();
    NewWindow();
    QVERIFY(PumpWait([this] { return m_window->Screen() == TCenterForm::scLogin; }, kStepMs));
    QVERIFY(m_dialogs->texts.isEmpty());
    QVERIFY(LogIn(QStringLiteral("demo"), TLoginPanel::kTwoLaneTag));
    QCOMPARE(m_window->LaneMode(), TCenterForm::lmTwoLane);
    QVERIFY(PumpWait([this] { return m_window->AlarmBrowser().NavigationComplete(); }, kStepMs));
}

void TestAcceptance::watchAndHearTheAuctioneer() {
    // Before the header's bid button is pressed, the session only watches.
    QCOMPARE(m_window->Session().CombinedLaneStatus(), icsConnectedNB);
    for (int lane = 0; lane < kLanes; ++lane)
        QVERIFY(PumpWait(
            [this, lane] {
                // Each lane needs both its car text and a positive price before it counts as live.
                return !View(lane).CarInfo().Text().isEmpty() && View(lane).PricePanel().Value() > 0;
            },
            kStepMs));
    TConnectionIndicator& line = m_window->ConnectionIndicator();
    QVERIFY(PumpWait([&line] { return line.Health().audio == LineHealth::Good; }, kStepMs));
    QCOMPARE(line.Health().lanes[0], LineHealth::Good);
    QCOMPARE(line.Health().lanes[1], LineHealth::Good);
    if (m_pulseUp) {
        // The auctioneer reaches the sound device: the sink's monitor hears more than silence.
        QVERIFY(m_pulse.startRecording());
        PumpFor(3000);
        const QByteArray rec = m_pulse.stopRecording();
        QVERIFY2(rec.size() > PulseNullSink::kRecordRate, "nothing was recorded");
        // The recording is read as 16-bit samples; one counts as loud above 500 in magnitude, and
        // more than a tenth of kRecordRate loud samples passes.
        const auto* samples = reinterpret_cast<const qint16*>(rec.constData());
        int loud = 0;
        for (qsizetype i = 0; i < rec.size() / 2; ++i)
            loud += qAbs(int(samples[i])) > 500;
        QVERIFY2(loud > PulseNullSink::kRecordRate / 10, "the sink heard only silence");
    }
    Shot("two_lanes_watching");
}

void TestAcceptance::alarmRowCountsDownToAWatchedLot() {
    TQEV2016Header& header = m_window->Header();
    header.OnAlarmSettingClick(&header);
    QCOMPARE(m_window->Screen(), TCenterForm::scAlarmSettings);
    // The eighth upcoming exhibit is far enough ahead for the five-ahead alarm row to appear
    // before it comes up.
    const QList<int> upcoming = Engine(0).UpcomingExhibits();
    QVERIFY(upcoming.size() > 8);
    const int target = upcoming.at(7);
    // The alarm page's checkbox for lane 0 and that exhibit.
    const QString box = QStringLiteral("document.getElementById('watch-0-%1')").arg(target);
    QCOMPARE(RunScript(AlarmPage(), box + QStringLiteral(".click(); 'clicked'")).toString(),
             QStringLiteral("clicked"));
    QVERIFY(PumpWait(
        [&] {
            // Polls until the page marks the box saved and checked, so the watch has reached the
            // house before the auction screen returns.
            return RunScript(
                       AlarmPage(),
                       QStringLiteral("(() => { const b = %1; return b.dataset.state + ':' + b.checked; })()")
                           .arg(box))
                       .toString() == QStringLiteral("saved:true");
        },
        kStepMs));
    Shot("alarm_page");
    header.OnAuctionClick(&header);
    QCOMPARE(m_window->Screen(), TCenterForm::scAuction);

    TLaneView& lane = View(0);
    const QString alarm = m_window->LaneEffectsPlayer(0)->alarm()->resource();
    // Counted before the wait so exactly one alarm sound for this watch can be checked.
    const int alarmsBefore = m_sounds.Count(alarm);
    const QString fiveAhead = QStringLiteral("あと5台で %1 ").arg(target);
    QVERIFY(PumpWait([&] { return lane.PnlAlarmThisLane().Text().startsWith(fiveAhead); }, 4 * kStepMs));
    QCOMPARE(m_sounds.Count(alarm), alarmsBefore + 1);
    Shot("alarm_row_five_ahead");
}

bool TestAcceptance::HoldUntilWon(int maxLots) {
    TLaneView& lane = View(0);
    TQEV2016ResButton& bid = *lane.BidButton();
    const QPoint middle(bid.width() / 2, bid.height() / 2);
    for (int lot = 0; lot < maxLots; ++lot) {
        // Results grow by one per closed lot, so the count now marks the lot about to close.
        const qsizetype closed = Engine(0).Results().size();
        const auto lotClosed = [&] { return Engine(0).Results().size() > closed; };
        // Waiting for either keeps the loop moving when a lot closes while the button stays
        // disabled.
        if (!PumpWait([&] { return bid.isEnabled() || lotClosed(); }, kStepMs))
            return false;
        if (!lotClosed()) {
            // Press once and keep the button down: the bid repeats whenever the floor outbids.
            bid.Press(middle);
            PumpWait(lotClosed, kStepMs);
            bid.ReleaseAt(middle);
        }
        // When the lot closed before any press, this returns at once.
        PumpWait(lotClosed, kStepMs);
        // value() gives a default result when no lot closed within the wait, which never counts as
        // a win.
        const LotResult result = Engine(0).Results().value(closed);
        if (result.sold && result.winner == kMember) {
            m_won.append(result);
            // A win also has to open the lane's report panel.
            return PumpWait([&] { return lane.PnlReport().isVisible(); }, kStepMs);
        }
    }
    return false;
}

void TestAcceptance::bidOutbidHoldAndWin() {
    TQEV2016Header& header = m_window->Header();
    Click(*header.BidOnButton());
    // The session switches from watching to bidding once the header's bid button is clicked.
    QVERIFY(PumpWait([this] { return m_window->Session().CombinedLaneStatus() == icsConnectedBD; }, kStepMs));
    QVERIFY(header.BidMode());
    QVERIFY(HoldUntilWon(25));
    QVERIFY2(m_outbid, "the floor never outbid the dealer");
    // The win waits for an answer until the dealer confirms it.
    QCOMPARE(m_window->PendingConfirmations(), 1);
    Shot("won");
    TLaneView& lane = View(0);
    // Counted before the answer so its arrival at the house can be seen.
    const qsizetype before = m_house->Lanes()->Recorder().Confirmations().size();
    Click(lane.ReportOk());
    QVERIFY(PumpWait([&] { return !lane.PnlReport().isVisible(); }, kStepMs));
    QCOMPARE(m_window->PendingConfirmations(), 0);
    QVERIFY(PumpWait([&] { return m_house->Lanes()->Recorder().Confirmations().size() > before; }, kStepMs));
    Shot("confirmed");
}

void TestAcceptance::secondWinLeftOpen() {
    // The second win is left unanswered; signing out must answer it.
    QVERIFY(HoldUntilWon(25));
    QCOMPARE(m_window->PendingConfirmations(), 1);
    Shot("second_win_open");
}

void TestAcceptance::wonLotsScreen() {
    // The header's won-lots button opens the day's list over the lanes: both wins, one answered.
    Click(m_window->WonLotsButton());
    TWonLotsScreen& screen = m_window->WonLotsScreen();
    QVERIFY(screen.isVisible());
    QCOMPARE(screen.Lots().size(), m_won.size());
    // The first win was confirmed with "C"; the second has no answer yet and still shows its
    // confirm button.
    QCOMPARE(screen.Lots().first().answer, QByteArray("C"));
    QCOMPARE(screen.Lots().last().answer, QByteArray());
    QVERIFY(screen.ConfirmButton(int(m_won.size()) - 1)->isVisible());
    Shot("won_lots");
    Click(*screen.CloseButton());
    QVERIFY(!screen.isVisible());
}

void TestAcceptance::bidOffCountdown() {
    // A short quota: two lots without a bid and bidding switches itself off.
    m_window->Session().SetLotQuotas(2, 30);
    m_window->ResetBidOffCountdown();
    TQEV2016Header& header = m_window->Header();
    QCOMPARE(header.BidOffCountdown(), 2);
    QVERIFY(header.CountdownText()->isVisible());
    Shot("bid_off_countdown");
    QVERIFY(
        PumpWait([this] { return m_window->Session().CombinedLaneStatus() == icsConnectedNB; }, 4 * kStepMs));
    QVERIFY(!header.BidMode());
    QVERIFY(!header.CountdownText()->isVisible());
    Shot("bid_off");
}

void TestAcceptance::alarmPageSwitchesToWatch() {
    TQEV2016Header& header = m_window->Header();
    Click(*header.BidOnButton());
    QVERIFY(PumpWait([this] { return m_window->Session().CombinedLaneStatus() == icsConnectedBD; }, kStepMs));
    // Opening the alarm page leaves bid mode at once, and the session falls back to watching.
    header.OnAlarmSettingClick(&header);
    QVERIFY(!header.BidMode());
    QVERIFY(PumpWait([this] { return m_window->Session().CombinedLaneStatus() == icsConnectedNB; }, kStepMs));
    Shot("alarm_page_watching");
    header.OnAuctionClick(&header);
    QCOMPARE(m_window->Screen(), TCenterForm::scAuction);
    // Returning to the auction screen does not switch bidding back on.
    QCOMPARE(m_window->Session().CombinedLaneStatus(), icsConnectedNB);
}

void TestAcceptance::laneEnds() {
    // Lane B's short list of lots runs out and its state becomes -1.
    QVERIFY(PumpWait([this] { return m_window->Session().LaneState(1) == -1; }, 4 * kStepMs));
    QVERIFY(PumpWait([this] { return View(1).PnlMessage().isVisible(); }, kStepMs));
    Shot("lane_B_ended");
}

void TestAcceptance::signOutAnswersTheOpenReport() {
    m_dialogs->answerYes = true;
    m_window->RequestClose();
    QVERIFY(!m_window->isVisible());
    m_window.reset();
    // The second close adds a second "LO" line.
    QCOMPARE(m_house->SignIn().LinesWithCode("LO").size(), qsizetype(2));

    // Every bid the client reported as sent reached the router once, and no price was ever taken
    // twice for the dealer: a repeat on a price he already led is refused by the lane, not doubled.
    const QList<RecordedLine> bids = m_house->Lanes()->Recorder().Bids();
    int reportedSent = 0;
    for (const QByteArray& line : m_house->Data().ReceivedLines())
        if (line.startsWith("RP:") && Field(line.mid(3), 5) == "0")
            ++reportedSent;
    QVERIFY(!bids.isEmpty());
    // One recorded bid per reported bid: none lost on the way, none doubled.
    QCOMPARE(bids.size(), qsizetype(reportedSent));
    QSet<QByteArray> accepted;
    for (const RecordedLine& b : bids) {
        // Only these outcomes are allowed; a repeat of a price the dealer already leads must come
        // back refused, not accepted.
        QVERIFY(b.outcome == BidOutcome::Accepted || b.outcome == BidOutcome::AlreadyTop ||
                b.outcome == BidOutcome::StalePrice || b.outcome == BidOutcome::NotBidding);
        if (b.outcome != BidOutcome::Accepted)
            continue;
        // "site,exhibit,member,price,version"
        const QByteArray key = QByteArray::number(b.lane) + ':' + Field(b.payload, 0) + ',' +
                               Field(b.payload, 1) + ',' + Field(b.payload, 3);
        QVERIFY2(!accepted.contains(key), key.constData());
        accepted.insert(key);
    }

    // Every lot the dealer won was answered exactly once: "C" for the one he confirmed, "N" for
    // the one left open at close.
    QList<LotResult> won;
    // Wins are gathered from both lanes' results, not only lane A's.
    for (int lane = 0; lane < kLanes; ++lane)
        for (const LotResult& r : Engine(lane).Results())
            if (r.sold && r.winner == kMember)
                won.append(r);
    QCOMPARE(won.size(), m_won.size());
    const QList<RecordedLine> answers = m_house->Lanes()->Recorder().Confirmations();
    QCOMPARE(answers.size(), won.size());
    for (qsizetype i = 0; i < won.size(); ++i) {
        int found = 0;
        for (const RecordedLine& a : answers)
            found += Field(a.payload, 1).toInt() == won[i].exhibit;
        QCOMPARE(found, 1);
    }
    for (const RecordedLine& a : answers) {
        QVERIFY(a.matchesWin);
    }
    // Answers follow the wins: the confirmed one ends in "C", the one left open at sign-out in
    // "N".
    QVERIFY(answers.first().payload.endsWith(",C"));
    QVERIFY(answers.last().payload.endsWith(",N"));

    // The dealer's record agrees: every bid reported sent, every win with its answer.
    JournalStore record(m_dir.filePath(QStringLiteral("data/journal.sqlite")));
    QVERIFY(record.OpenForReading());
    // The journal is read back for today's date from its file in the temporary folder.
    const JournalDay day = record.ReadDay(QDate::currentDate());
    int recordedSent = 0;
    for (const BidEntry& b : day.bids)
        recordedSent += b.outcome == 0 ? 1 : 0;
    QCOMPARE(recordedSent, reportedSent);
    QCOMPARE(day.wins.size(), won.size());
    QCOMPARE(day.wins.first().answer, QByteArray("C"));
    QCOMPARE(day.wins.last().answer, QByteArray("N"));
    QVERIFY(!day.sessions.isEmpty());
    // The last session's sign-out time shows the close was recorded.
    QVERIFY(day.sessions.last().signOutMs > 0);
}

void TestAcceptance::cleanupTestCase() {
    // The window goes first while the house it talks to still runs, then the house, then the sink.
    m_window.reset();
    m_house.reset();
    m_pulse.stop();
}

int main(int argc, char** argv) {
    // Runs before QApplication exists, which is when the browser engine's environment can still be
    // prepared.
    PrepareWebEngineEnvironment();
    QApplication app(argc, argv);
    TestAcceptance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_acceptance.moc"
