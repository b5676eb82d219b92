// The window end to end, offscreen, against the local auction house in this process: the launch,
// the login and its outcomes, both lane modes, lots reaching the views of the right lane, the
// won-bid report, a dropped lane and closing.
#include "app/centerform.h"
#include "app/connectionindicator.h"
#include "app/loginpanel.h"
#include "app/web/fakewebpane.h"
#include "common/clock.h"
#include "common/imageholder.h"
#include "common/pumpwait.h"
#include "common/settingsstore.h"
#include "dialogwatcher.h"
#include "lanes/views/cardarea.h"
#include "lanes/views/picturebox.h"
#include "lanes/views/tlaneview.h"
#include "lanes/widgets/qev2016pricepanel.h"
#include "skin/fontsetup.h"
#include "skin/qev2016header.h"
#include "skin/qev2016jpanel.h"
#include "skin/qev2016orgresbutton.h"
#include "skin/qev2016resbutton.h"
#include "skin/resbutton.h"
#include "tools/auction-house/announcedlanes.h"
#include "tools/auction-house/auctionhouse.h"
#include "tools/auction-house/catalogue/carcatalogue.h"
#include "tools/auction-house/lanes/auctionlanes.h"
#include "tools/auction-house/lanes/bidrecorder.h"
#include "tools/auction-house/lanes/lanerouter.h"
#include "tools/auction-house/web/auctionwebserver.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace qev;

namespace {

constexpr int kWaitMs = 20000; // a bound on real time, never an assertion about speed

HouseConfig BaseConfig() {
    HouseConfig c = HouseConfig::Default();
    c.signInPort = 0;
    c.dataPort = 0;
    c.webPort = 0;
    c.audioPort = 0;
    c.audioServer = false;
    return c;
}

// The whole house at test pace: live lanes, lot files and photos on its web server.
HouseConfig LiveHouse() {
    HouseConfig c = BaseConfig();
    c.liveLanes = true;
    c.webServer = true;
    c.fastPace = true;
    return c;
}

// The house's sign-in and data servers announcing scripted lanes that send only what a test
// delivers; with the web server for lot files and pictures when asked.
HouseConfig ScriptedHouse(AuctionLanes& lanes, bool web) {
    HouseConfig c = BaseConfig();
    c.webServer = web;
    AnnounceLanes(c, lanes);
    return c;
}

// One more account the house signs in, password "demo".
void AddAccount(HouseConfig& c, const QByteArray& id,
                const QByteArray& memberClass = QByteArrayLiteral("2")) {
    HouseAccount account;
    account.id = id;
    account.password = "demo";
    account.memberClass = memberClass;
    c.accounts.append(account);
}

class Fixture {
public:
    QTemporaryDir dir;
    std::unique_ptr<AuctionHouse> house;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<TCenterForm> window;
    DialogWatcher dialogs;
    // The build check: the setup server's answer (the house's own when empty), the build the
    // window says it is, and the pages it opened.
    QByteArray buildAnswer;
    std::optional<int> ownBuild;
    QList<QUrl> opened;

    bool Start(HouseConfig config, bool systemLog = false) {
        house = std::make_unique<AuctionHouse>(std::move(config));
        QString error;
        if (!house->Start(&error))
            return false;
        if (house->Web() && !buildAnswer.isEmpty())
            house->Web()->SetBuildCheckAnswer(buildAnswer);
        const QString ini = dir.filePath(QStringLiteral("qevreal.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("Uri/Login"), QString::fromLatin1(house->SignInAddress()));
            const quint16 web = house->Web() ? house->Web()->Port() : 9;
            s.setValue(QStringLiteral("Uri/Web"), QStringLiteral("http://127.0.0.1:%1").arg(web));
        }
        settings = std::make_unique<SettingsStore>(
            SettingsStore::Paths{ini, dir.filePath(QStringLiteral("user/QEV2016/QEV2016.ini"))});
        if (systemLog)
            settings->user().setValue(QStringLiteral("Tweaks/SystemLog"), true);
        TCenterForm::Services services;
        services.settings = settings.get();
        services.makeWebPane = [](QWidget* parent) -> std::unique_ptr<WebPane> {
            return std::make_unique<FakeWebPane>(parent, FakeWebPane::Completion::Queued);
        };
        services.screen = QSize(1280, 1024);
        services.logPath = LogPath();
        services.cacheFolder = dir.filePath(QStringLiteral("cache/"));
        services.journalPath = dir.filePath(QStringLiteral("data/journal.sqlite"));
        services.ownBuild = ownBuild;
        services.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        window = std::make_unique<TCenterForm>(std::move(services));
        window->show();
        PumpWait([this] { return window->Screen() == TCenterForm::scLogin || window->Closing(); }, kWaitMs);
        return window->Screen() == TCenterForm::scLogin;
    }
    QString LogPath() const { return dir.filePath(QStringLiteral("qevreal.log")); }

    void Type(const QString& id, const QString& password) {
        window->LoginPanel().EdtLoginID().setText(id);
        window->LoginPanel().EdtLoginPassword().setText(password);
    }
    bool LogIn(int tag, const QString& id = QStringLiteral("1001"),
               const QString& password = QStringLiteral("demo")) {
        Type(id, password);
        window->Login(tag);
        return window->Screen() == TCenterForm::scAuction;
    }
    TLaneView& View(int lane, bool oneLane) {
        return static_cast<TLaneView&>(oneLane ? window->OneLaneViewOf(lane) : window->TwoLaneViewOf(lane));
    }
    void Save(const QString& name) {
        window->grab().save(QStringLiteral("%1/%2.png").arg(QLatin1String(QT_TESTCASE_BUILDDIR), name));
    }
};

// A lot of the house's catalogue that is open to bids from 45 on.
int FirstBiddableLot() {
    const CarCatalogue cars(HouseConfig::Default().seed);
    int lot = 45;
    while (cars.Lot(lot).bidLocked)
        ++lot;
    return lot;
}

void Click(TResButton* b) {
    b->Press({b->width() / 2, b->height() / 2});
    b->ReleaseAt({b->width() / 2, b->height() / 2});
}

// The lane's router puts a lot on the block; true once its record is on screen.
bool EnterLot(Fixture& f, LaneRouter& router, int lane, int exhibit) {
    // A router sends lane lines to a client once it has read the client's greeting.
    if (!QTest::qWaitFor([&] { return !router.Members().isEmpty(); }, kWaitMs))
        return false;
    router.Deliver("EN:12," + QByteArray::number(exhibit) + ",0,0");
    return QTest::qWaitFor(
        [&] { return f.window->Session().LaneExhibit(lane) == exhibit && f.window->IsLotShown(lane); },
        kWaitMs);
}

// The lot on the block is sold to the dealer (member 1001, who led) at 123.4; true once the
// won-bid report shows it.
bool WinLot(Fixture& f, LaneRouter& router, int lane, int exhibit, bool oneLane = false) {
    if (!EnterLot(f, router, lane, exhibit))
        return false;
    const QByteArray e = QByteArray::number(exhibit);
    router.Deliver("PR:12," + e + ",1200,2,2,1001,,");
    router.Deliver("PR:12," + e + ",1234,3,2,1001,1001,");
    TLaneView& view = f.View(lane, oneLane);
    return QTest::qWaitFor(
        [&] {
            return view.PnlReport().isVisible() &&
                   view.PnlNotifyRakusatsuExhibitNo().Text() ==
                       QStringLiteral("%1").arg(exhibit, 4, 10, QLatin1Char('0'));
        },
        kWaitMs);
}

// The report on a view shows the lot (four digits) at 123.4.
bool ReportShows(TLaneView& view, int exhibit) {
    return view.PnlReport().isVisible() &&
           view.PnlNotifyRakusatsuExhibitNo().Text() ==
               QStringLiteral("%1").arg(exhibit, 4, 10, QLatin1Char('0')) &&
           view.PnlNotifyRakusatsuPrice().Text() == QStringLiteral("123.4");
}

// A lane's end as the house says it: no lot, the auction status 9, the lane state -1.
void EndLane(LaneRouter& router) {
    router.Deliver("EN:12,0,0,0");
    router.Deliver("AS:9");
    router.Deliver("AP:-1");
}

QString Shown(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

class TestCenterForm : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void launchShowsTheLoginScreen();
    void newBuildAtStart_data();
    void newBuildAtStart();
    void refusals_data();
    void refusals();
    void threeWrongPasswordsEndTheProgram();
    void lanesReachBothModes_data();
    void lanesReachBothModes();
    void wonBidShowsTheReport();
    void biddingOnBidAndBackToWatching();
    void loginScreenCoversTheHeader();
    void headerFollowsTheLanes();
    void confirmationsOnceEachAndNoAtClose();
    void wonLotStaysUntilAnswered_data();
    void wonLotStaysUntilAnswered();
    void sessionEndAnswersWonLotsFirst_data();
    void sessionEndAnswersWonLotsFirst();
    void anotherMembersWinIsNotHis();
    void noAtCloseWaitsForALaneComingBack();
    void bidOffCountdownSwitchesBiddingOff();
    void memberClassesThatOnlyWatch_data();
    void memberClassesThatOnlyWatch();
    void photoOfALotThatMovedOnIsDropped();
    void recordAfterThePricesKeepsThePrice_data();
    void recordAfterThePricesKeepsThePrice();
    void watchLimitEndsTheSession();
    void watchedNextLotIsMarked();
    void droppedLaneReturnsToLogin();
    void endedSessionEndsTheProgram();
    void closingAsksAndLogsInOrder();
};

void TestCenterForm::launchShowsTheLoginScreen() {
    Fixture f;
    QVERIFY(f.Start(BaseConfig()));
    auto& notice = static_cast<FakeWebPane&>(f.window->LoginBrowser());
    QCOMPARE(notice.Navigations().size(), 1);
    QVERIFY(notice.Navigations().first().url.toString().endsWith(QStringLiteral("/qevreal/loginMSG.html")));
    QCOMPARE(notice.Navigations().first().flags, kNavigateFresh);
    QVERIFY(!f.window->LoginPanel().CoverShown());
    QVERIFY(f.window->LoginPanel().isVisible());
    // Both lane buttons wait for both fields.
    TLoginPanel& login = f.window->LoginPanel();
    QVERIFY(!login.BtnLogin4OneLaneMode().isEnabled());
    login.EdtLoginID().setText(QStringLiteral("1001"));
    QVERIFY(!login.BtnLogin4TwoLaneMode().isEnabled());
    login.EdtLoginPassword().setText(QStringLiteral("d"));
    QVERIFY(login.BtnLogin4TwoLaneMode().isEnabled());
    // Enter and a space do nothing in the fields.
    QTest::keyClick(&login.EdtLoginPassword(), Qt::Key_Space);
    QTest::keyClick(&login.EdtLoginPassword(), Qt::Key_Return);
    QCOMPARE(login.EdtLoginPassword().text(), QStringLiteral("d"));
    QCOMPARE(f.window->Screen(), TCenterForm::scLogin);
    f.Save(QStringLiteral("login"));
}

void TestCenterForm::newBuildAtStart_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("own");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("downloads");
    const QString ask =
        Shown("最新のバージョンが見つかりました。\rQEV WEBページからダウンロードしてインストールしますか？");
    const QString must = Shown("最新のバージョンが見つかりました。\rQEV "
                               "WEBページから今すぐダウンロードしてインストールをお願い致します");
    QTest::newRow("optional, no") << QByteArray("120,0") << 119 << false << ask << false;
    QTest::newRow("optional, yes") << QByteArray("120,0") << 119 << true << ask << true;
    QTest::newRow("mandatory") << QByteArray("120,1") << 119 << true << must << true;
    QTest::newRow("same build") << QByteArray("120,1") << 120 << true << QString() << false;
}

void TestCenterForm::newBuildAtStart() {
    QFETCH(QByteArray, answer);
    QFETCH(int, own);
    QFETCH(bool, yes);
    QFETCH(QString, text);
    QFETCH(bool, downloads);
    Fixture f;
    f.buildAnswer = answer;
    f.ownBuild = own;
    f.dialogs.answerYes = yes;
    HouseConfig config = BaseConfig();
    config.webServer = true;
    QCOMPARE(f.Start(config), !downloads);
    QCOMPARE(f.dialogs.texts, text.isEmpty() ? QStringList() : QStringList{text});
    if (downloads) {
        // The download page opens and the program ends without asking.
        QCOMPARE(f.opened.size(), 1);
        QCOMPARE(f.opened.first().toString(),
                 QStringLiteral("http://127.0.0.1:%1/setup/").arg(f.house->Web()->Port()));
        QVERIFY(PumpWait([&f] { return !f.window->isVisible(); }, kWaitMs));
        QCOMPARE(f.dialogs.texts.size(), 1);
    } else {
        QVERIFY(f.opened.isEmpty());
    }
}

void TestCenterForm::refusals_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closes");
    QTest::newRow("101") << QStringLiteral("1101") << Shown("ID/パスワードが間違っています") << false;
    QTest::newRow("102") << QStringLiteral("1102") << Shown("現在リアルオークションは御利用いただけません")
                         << true;
    QTest::newRow("103") << QStringLiteral("1103") << Shown("オークション開始までお待ちください") << false;
    QTest::newRow("103 with a text") << QStringLiteral("1113") << QString() << false;
    QTest::newRow("107") << QStringLiteral("1107") << Shown("ID/パスワードが間違っています") << false;
    QTest::newRow("111") << QStringLiteral("1111")
                         << Shown("利用制限がかかっております\rQEVまでお問い合わせください") << false;
    QTest::newRow("112") << QStringLiteral("1112") << Shown("退会手続き済みです") << true;
    QTest::newRow("199") << QStringLiteral("1199") << Shown("現在ログインできません") << false;
}

void TestCenterForm::refusals() {
    QFETCH(QString, id);
    QFETCH(QString, text);
    QFETCH(bool, closes);
    Fixture f;
    QVERIFY(f.Start(BaseConfig()));
    QVERIFY(!f.LogIn(TLoginPanel::kOneLaneTag, id));
    QCOMPARE(f.dialogs.texts, text.isEmpty() ? QStringList() : QStringList{text});
    QCOMPARE(f.window->Screen(), TCenterForm::scLogin);
    QCOMPARE(f.window->Session().State(), ssOffline);
    PumpFor(50);
    QCOMPARE(f.window->Closing(), closes);
    QCOMPARE(f.window->isVisible(), !closes);
    // The controls are back for the next try.
    QVERIFY(f.window->LoginPanel().EdtLoginID().isEnabled());
}

void TestCenterForm::threeWrongPasswordsEndTheProgram() {
    Fixture f;
    QVERIFY(f.Start(BaseConfig()));
    for (int i = 0; i < 2; ++i) {
        QVERIFY(!f.LogIn(TLoginPanel::kTwoLaneTag, QStringLiteral("1001"), QStringLiteral("wrong")));
        QCOMPARE(f.window->LoginPanel().EdtLoginPassword().text(), QString());
    }
    QCOMPARE(f.window->FailedLogins(), 2);
    PumpFor(50);
    QVERIFY(f.window->isVisible());
    QVERIFY(!f.LogIn(TLoginPanel::kTwoLaneTag, QStringLiteral("1001"), QStringLiteral("wrong")));
    QCOMPARE(f.dialogs.texts.last(), Shown("ID/パスワードが間違っています\r終了します"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), kWaitMs);
    QVERIFY(!f.dialogs.texts.contains(Shown("終了しますか？")));
}

void TestCenterForm::lanesReachBothModes_data() {
    QTest::addColumn<int>("tag");
    QTest::newRow("one lane") << TLoginPanel::kOneLaneTag;
    QTest::newRow("two lanes") << TLoginPanel::kTwoLaneTag;
}

void TestCenterForm::lanesReachBothModes() {
    QFETCH(int, tag);
    const bool oneLane = tag == TLoginPanel::kOneLaneTag;
    Fixture f;
    QVERIFY(f.Start(LiveHouse()));
    QVERIFY(f.LogIn(tag));
    QVERIFY(f.dialogs.texts.isEmpty());
    QCOMPARE(f.window->LaneMode(), oneLane ? TCenterForm::lmOneLane : TCenterForm::lmTwoLane);
    QCOMPARE(f.window->Session().LaneStatus(0), icsConnectedNB);
    QVERIFY(f.window->LanePanel(0).isVisible() != oneLane);
    QCOMPARE(f.window->LanePanel(1).isVisible(), oneLane);
    auto& alarm = static_cast<FakeWebPane&>(f.window->AlarmBrowser());
    QVERIFY(alarm.Navigations().last().url.toString().endsWith(QStringLiteral("/qevweb/alarm/1001")));
    // Each lane's lot on the block reaches the kind in use, with its record, photo and price.
    for (int lane = 0; lane < 2; ++lane) {
        TLaneView& view = f.View(lane, oneLane);
        QTRY_VERIFY_WITH_TIMEOUT(f.window->IsLotShown(lane) && !view.CarInfo().Text().isEmpty(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(view.PricePanel().Value() > 0, kWaitMs);
        QCOMPARE(view.CurrentExhibit() / CarCatalogue::LaneSpan, lane);
        QCOMPARE(view.ExhibitNo, f.window->Session().LaneExhibit(lane));
        QCOMPARE(&f.window->TwoLaneViewOf(lane) == &f.window->OneLaneViewOf(lane), false);
    }
    // The connection line shows both lanes up and the prices' delay, under the lanes, covering none.
    TConnectionIndicator& line = f.window->ConnectionIndicator();
    QVERIFY(line.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(line.Health().delay != LineHealth::Off, kWaitMs);
    QCOMPARE(line.Health().lanes[0], LineHealth::Good);
    QCOMPARE(line.Health().lanes[1], LineHealth::Good);
    QVERIFY(line.DelayLabel().startsWith(QStringLiteral("遅延 ")));
    const QRect lineRect(line.mapTo(f.window.get(), QPoint(0, 0)), line.size());
    QVERIFY(f.window->rect().contains(lineRect));
    for (TLaneView* v : f.window->findChildren<TLaneView*>())
        if (v->isVisible())
            QVERIFY(!QRect(v->mapTo(f.window.get(), QPoint(0, 0)), v->size()).intersects(lineRect));
    f.Save(oneLane ? QStringLiteral("auction_onelane") : QStringLiteral("auction_twolane"));
    // The kind not in use gets nothing.
    QVERIFY(static_cast<TLaneView&>(*f.window->findChild<TLaneView*>(oneLane ? QStringLiteral("Win1Of4_0")
                                                                             : QStringLiteral("Win1Of2_0")))
                .CarInfo()
                .Text()
                .isEmpty());
}

void TestCenterForm::wonBidShowsTheReport() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    const HouseConfig c = ScriptedHouse(lanes, true);
    Fixture f;
    QVERIFY(f.Start(c));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    LaneRouter& watch = lanes.Router(0, RouterKind::Watch);
    // The router sends lane lines once it has read the client's greeting.
    QVERIFY(QTest::qWaitFor([&] { return !watch.Members().isEmpty(); }, kWaitMs));
    watch.Deliver("EN:12,45,46,47");
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().LaneExhibit(0), 45, kWaitMs);
    // The lot's record, photo and card reach the two-lane view of lane A only.
    TLaneView& view = f.View(0, false);
    QTRY_COMPARE_WITH_TIMEOUT(view.LblItemExhibitNo().Text(), QStringLiteral("0045"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(view.ImgCurrCar().Picture().pixel(40, 40) != TImageHolder::ClearColour, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(view.CardArea()->CardPresent(), kWaitMs);
    QCOMPARE(f.View(1, false).LblItemExhibitNo().Text(), QString());
    watch.Deliver("PR:12,45,1200,2,2,1001,,");
    // Sold (lot flag 1) to this member, who led (bidder flag 2).
    watch.Deliver("PR:12,45,1234,3,2,1001,1001,");
    QTRY_VERIFY_WITH_TIMEOUT(view.PnlReport().isVisible(), kWaitMs);
    QCOMPARE(view.PnlNotifyRakusatsuExhibitNo().Text(), QStringLiteral("0045"));
    QCOMPARE(view.PnlNotifyRakusatsuPrice().Text(), QStringLiteral("123.4"));
    QCOMPARE(int(view.LotState()), 9);
    QCOMPARE(f.window->PendingConfirmations(), 1);
    f.Save(QStringLiteral("auction_won"));
    // With the lane's channel gone the confirmation cannot go: it stays pending, the report open.
    const quint16 port = lanes.RouterAddress(0, RouterKind::Watch).split(':').value(1).toUShort();
    watch.Close();
    watch.DropAll();
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().LaneStatus(0), icsCnctRouter, kWaitMs);
    view.ReportOk().Press({5, 5});
    view.ReportOk().ReleaseAt({5, 5});
    QCOMPARE(f.window->PendingConfirmations(), 1);
    QVERIFY(view.PnlReport().isVisible());
    QVERIFY(watch.Listen(QHostAddress::LocalHost, port));
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().LaneStatus(0), icsConnectedNB, kWaitMs);
    // The lane is back: one "C" reaches the router and the report closes.
    view.ReportOk().Press({5, 5});
    view.ReportOk().ReleaseAt({5, 5});
    QTRY_VERIFY_WITH_TIMEOUT(!view.PnlReport().isVisible(), kWaitMs);
    QCOMPARE(f.window->PendingConfirmations(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Confirmations().size(), qsizetype(1), kWaitMs);
    QVERIFY(lanes.Recorder().Confirmations().first().payload.endsWith(",C"));
}

void TestCenterForm::biddingOnBidAndBackToWatching() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    const HouseConfig c = ScriptedHouse(lanes, true);
    Fixture f;
    QVERIFY(f.Start(c));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    TQEV2016Header& header = f.window->Header();
    const auto click = [](TResButton* b) {
        b->Press({b->width() / 2, b->height() / 2});
        b->ReleaseAt({b->width() / 2, b->height() / 2});
    };
    click(header.BidOnButton());
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedBD, kWaitMs);
    QVERIFY(header.BidMode());
    // A lot the house has not closed to bidding here.
    const CarCatalogue cars(HouseConfig::Default().seed);
    int lot = 45;
    while (cars.Lot(lot).bidLocked)
        ++lot;
    const QByteArray e = QByteArray::number(lot);
    LaneRouter& bidding = lanes.Router(0, RouterKind::Bidding);
    bidding.Deliver("EN:12," + e + ",0,0");
    QTRY_VERIFY_WITH_TIMEOUT(f.window->IsLotShown(0), kWaitMs);
    bidding.Deliver("PR:12," + e + ",1200,2,2,2002,,");
    TLaneView& view = f.View(0, false);
    QTRY_VERIFY_WITH_TIMEOUT(view.BidButton()->isEnabled(), kWaitMs);
    view.BidClick();
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Bids().size(), qsizetype(1), kWaitMs);
    QVERIFY(lanes.Recorder().Bids().first().payload.startsWith(QByteArray("12," + e + ',')));
    // The alarm settings page leaves the dealer watching, and the header says so at once.
    header.OnAlarmSettingClick(&header);
    QCOMPARE(f.window->Screen(), TCenterForm::scAlarmSettings);
    QVERIFY(!header.BidMode());
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedNB, kWaitMs);
    header.OnAuctionClick(&header);
    QCOMPARE(f.window->Screen(), TCenterForm::scAuction);
    QVERIFY(!header.BidMode());
    // Bid pressed while the lanes are still connecting: nothing happens, the header stays off.
    f.window->Session().ConnectLanes(rcBD);
    QVERIFY(f.window->Session().CombinedLaneStatus() != icsConnectedBD);
    click(header.BidOnButton());
    QVERIFY(!header.BidMode());
}

// The launch and login screens cover the header: no member's ID and no page command without a
// session; after the login the keys go to the focus sink, not to the hidden password field.
void TestCenterForm::loginScreenCoversTheHeader() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, false)));
    TQEV2016Header& header = f.window->Header();
    QVERIFY(!header.isVisible());
    header.OnAlarmSettingClick(&header);
    QCOMPARE(f.window->Screen(), TCenterForm::scLogin);
    header.OnAuctionClick(&header);
    QCOMPARE(f.window->Screen(), TCenterForm::scLogin);
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    QVERIFY(header.isVisible());
    QVERIFY(f.window->focusWidget());
    QCOMPARE(f.window->focusWidget()->objectName(), QStringLiteral("EdtFocus"));
    // The auction button does nothing on the auction screen itself.
    header.OnAuctionClick(&header);
    QCOMPARE(f.window->Screen(), TCenterForm::scAuction);
    // Back on the login screen after a notice, the header is covered again.
    LaneRouter& watch = lanes.Router(0, RouterKind::Watch);
    QVERIFY(QTest::qWaitFor([&] { return !watch.Members().isEmpty(); }, kWaitMs));
    watch.Deliver("ST:104");
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Screen(), TCenterForm::scLogin, kWaitMs);
    QVERIFY(!header.isVisible());
    f.Save(QStringLiteral("login_after_notice"));
    header.OnAlarmSettingClick(&header);
    QCOMPARE(f.window->Screen(), TCenterForm::scLogin);
}

// On, then off within the header's second while the lanes still greet the bidding routers: once
// the lanes bid, the header says so, with the countdown beside it.
void TestCenterForm::headerFollowsTheLanes() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, false)));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    TQEV2016Header& header = f.window->Header();
    Click(header.BidOnButton());
    Click(header.BidOffButton());
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedBD, kWaitMs);
    QVERIFY(header.BidMode());
    QCOMPARE(header.BidOffCountdown(), f.window->Session().BidLotQuota());
    // Back to watching: the header and the countdown follow again.
    PumpFor(1100);
    Click(header.BidOffButton());
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedNB, kWaitMs);
    QVERIFY(!header.BidMode());
    QCOMPARE(header.BidOffCountdown(), 0);
}

void TestCenterForm::confirmationsOnceEachAndNoAtClose() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, true)));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    LaneRouter& a = lanes.Router(0, RouterKind::Watch);
    LaneRouter& b = lanes.Router(1, RouterKind::Watch);
    // The same report confirmed twice: one "C".
    QVERIFY(WinLot(f, a, 0, 45));
    f.View(0, false).ReportOkClick();
    f.View(0, false).ReportOkClick();
    QCOMPARE(f.window->PendingConfirmations(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Confirmations().size(), qsizetype(1), kWaitMs);
    // Two reports left open are both answered "N" when the program closes, before it signs out.
    QVERIFY(WinLot(f, a, 0, 48));
    QVERIFY(WinLot(f, b, 1, 2545));
    QCOMPARE(f.window->PendingConfirmations(), 2);
    f.dialogs.answerYes = true;
    f.window->RequestClose();
    QVERIFY(!f.window->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Confirmations().size(), qsizetype(3), kWaitMs);
    const QList<RecordedLine> lines = lanes.Recorder().Confirmations();
    QVERIFY(lines[0].payload.startsWith("12,45,") && lines[0].payload.endsWith(",C"));
    QStringList answered;
    for (const RecordedLine& line : lines.mid(1)) {
        QVERIFY2(line.payload.endsWith(",N"), line.payload.constData());
        answered.append(QString::fromLatin1(line.payload.split(',').value(1)));
    }
    answered.sort();
    QCOMPARE(answered, (QStringList{QStringLiteral("2545"), QStringLiteral("48")}));
}

void TestCenterForm::wonLotStaysUntilAnswered_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("oneLane"); // the lane mode of the login (and of the new login)
    QTest::newRow("a later lot") << QByteArray("laterLot") << false;
    QTest::newRow("the lane ends") << QByteArray("laneEnds") << false;
    QTest::newRow("the lane ends, one-lane mode") << QByteArray("laneEnds") << true;
    QTest::newRow("back from the alarm page after the day") << QByteArray("alarmPage") << false;
    QTest::newRow("the other lane shown and back") << QByteArray("otherLane") << true;
    QTest::newRow("a notice, then a new login") << QByteArray("newLogin") << false;
    QTest::newRow("a notice, then a login in the other mode") << QByteArray("newLoginOtherMode") << false;
    QTest::newRow("two wins on one lane") << QByteArray("twoWins") << false;
}

// A won lot's report stays on its lane until the dealer answers it; OK sends one "C".
void TestCenterForm::wonLotStaysUntilAnswered() {
    QFETCH(QByteArray, path);
    QFETCH(bool, oneLane);
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, true)));
    const int tag = oneLane ? TLoginPanel::kOneLaneTag : TLoginPanel::kTwoLaneTag;
    QVERIFY(f.LogIn(tag));
    LaneRouter& a = lanes.Router(0, RouterKind::Watch);
    LaneRouter& b = lanes.Router(1, RouterKind::Watch);
    QVERIFY(WinLot(f, a, 0, 45, oneLane));
    bool shownOneLane = oneLane;
    if (path == "laterLot") {
        QVERIFY(EnterLot(f, a, 0, 46));
    } else if (path == "laneEnds") {
        EndLane(a);
        QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().LaneState(0), -1, kWaitMs);
        QVERIFY(!f.window->IsLotShown(0));
    } else if (path == "alarmPage") {
        QVERIFY(QTest::qWaitFor([&] { return !b.Members().isEmpty(); }, kWaitMs));
        EndLane(a);
        EndLane(b);
        QTRY_VERIFY_WITH_TIMEOUT(f.window->Session().AllLanesEnded(), kWaitMs);
        TQEV2016Header& header = f.window->Header();
        header.OnAlarmSettingClick(&header);
        QCOMPARE(f.window->Screen(), TCenterForm::scAlarmSettings);
        header.OnAuctionClick(&header);
        QCOMPARE(f.window->Screen(), TCenterForm::scAuction);
    } else if (path == "otherLane") {
        f.View(0, true).OnToOtherLane(f.View(0, true), 1);
        QVERIFY(!f.window->OneLaneShowsLaneA());
        f.View(1, true).OnToOtherLane(f.View(1, true), 0);
        QVERIFY(f.window->OneLaneShowsLaneA());
    } else if (path.startsWith("newLogin")) {
        // A router's refusal notice sends the dealer to the login screen.
        a.Deliver("ST:104");
        QTRY_COMPARE_WITH_TIMEOUT(f.window->Screen(), TCenterForm::scLogin, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().State(), ssOffline, kWaitMs);
        QCOMPARE(f.window->PendingConfirmations(), 1);
        f.Save(QStringLiteral("won_report_login_screen"));
        shownOneLane = path == "newLoginOtherMode" ? !oneLane : oneLane;
        QVERIFY(f.LogIn(shownOneLane ? TLoginPanel::kOneLaneTag : TLoginPanel::kTwoLaneTag));
    } else if (path == "twoWins") {
        QVERIFY(EnterLot(f, a, 0, 48));
        a.Deliver("PR:12,48,1200,2,2,1001,,");
        a.Deliver("PR:12,48,1234,3,2,1001,1001,");
        QTRY_COMPARE_WITH_TIMEOUT(f.window->PendingConfirmations(), 2, kWaitMs);
    }
    TLaneView& view = f.View(0, shownOneLane);
    // The oldest report first, on the lane's view in the chosen mode.
    QTRY_VERIFY_WITH_TIMEOUT(ReportShows(view, 45), kWaitMs);
    QCOMPARE(f.window->LaneMessageKind(0), mtSold);
    f.Save(QStringLiteral("won_report_") + QString::fromLatin1(path) +
           (oneLane ? QStringLiteral("_one") : QString()));
    Click(&view.ReportOk());
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Confirmations().size(), qsizetype(1), kWaitMs);
    QVERIFY(lanes.Recorder().Confirmations().first().payload.startsWith("12,45,1234,"));
    QVERIFY(lanes.Recorder().Confirmations().first().payload.endsWith(",C"));
    if (path == "twoWins") {
        QTRY_VERIFY_WITH_TIMEOUT(ReportShows(view, 48), kWaitMs);
        Click(&view.ReportOk());
        QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Confirmations().size(), qsizetype(2), kWaitMs);
        QVERIFY(lanes.Recorder().Confirmations().last().payload.startsWith("12,48,1234,"));
        QVERIFY(lanes.Recorder().Confirmations().last().payload.endsWith(",C"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!view.PnlReport().isVisible(), kWaitMs);
    QCOMPARE(f.window->PendingConfirmations(), 0);
    // What the lane said meanwhile shows once the report is answered.
    if (path == "laneEnds")
        QCOMPARE(view.PnlLaneNotice().isVisible() || view.ShownMessage() == mtIgnore, true);
    // One press, one answer.
    Click(&view.ReportOk());
    PumpFor(100);
    QCOMPARE(lanes.Recorder().Confirmations().size(), qsizetype(path == "twoWins" ? 2 : 1));
}

void TestCenterForm::sessionEndAnswersWonLotsFirst_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("the session closes under the auction screen") << QByteArray("closed");
    QTest::newRow("the watch limit runs out") << QByteArray("watchLimit");
}

// The program ends with "切断されました": the won lots waiting on screen are answered "N" while the
// lanes still take lines.
void TestCenterForm::sessionEndAnswersWonLotsFirst() {
    QFETCH(QByteArray, path);
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    HouseConfig c = ScriptedHouse(lanes, true);
    AddAccount(c, "1034", "34");
    Fixture f;
    QVERIFY(f.Start(c));
    const QString member = path == "watchLimit" ? QStringLiteral("1034") : QStringLiteral("1001");
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag, member));
    LaneRouter& a = lanes.Router(0, RouterKind::Watch);
    LaneRouter& b = lanes.Router(1, RouterKind::Watch);
    QVERIFY(EnterLot(f, b, 1, 2545));
    b.Deliver("PR:12,2545,1200,2,2," + member.toLatin1() + ",,");
    b.Deliver("PR:12,2545,1234,3,2," + member.toLatin1() + ',' + member.toLatin1() + ',');
    QTRY_COMPARE_WITH_TIMEOUT(f.window->PendingConfirmations(), 1, kWaitMs);
    if (path == "closed") {
        f.window->Session().CloseAll();
    } else {
        f.window->Session().SetLotQuotas(40, 1);
        Click(f.window->Header().BidOnButton());
        QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedBD, kWaitMs);
        f.window->Header().OnBidModeChange(&f.window->Header(), false);
        QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedNB, kWaitMs);
        QVERIFY(QTest::qWaitFor([&] { return !a.Members().isEmpty(); }, kWaitMs));
        a.Deliver("EN:12,45,0,0");
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.dialogs.texts.contains(Shown("切断されました\r終了します")), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Confirmations().size(), qsizetype(1), kWaitMs);
    QVERIFY(lanes.Recorder().Confirmations().first().payload.startsWith("12,2545,1234,"));
    QVERIFY(lanes.Recorder().Confirmations().first().payload.endsWith(",N"));
}

// A win kept over a return to the login screen is not shown to another member signing in on
// the same desk, and nothing answers it under his ID, not even the "N" at close.
void TestCenterForm::anotherMembersWinIsNotHis() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    HouseConfig c = ScriptedHouse(lanes, true);
    AddAccount(c, "1002");
    Fixture f;
    QVERIFY(f.Start(c));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    LaneRouter& a = lanes.Router(0, RouterKind::Watch);
    QVERIFY(WinLot(f, a, 0, 45));
    a.Deliver("ST:104");
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().State(), ssOffline, kWaitMs);
    QCOMPARE(f.window->PendingConfirmations(), 1);
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag, QStringLiteral("1002")));
    QCOMPARE(f.window->PendingConfirmations(), 0);
    PumpFor(300);
    QVERIFY(!f.View(0, false).PnlReport().isVisible());
    f.dialogs.answerYes = true;
    f.window->RequestClose();
    QVERIFY(!f.window->isVisible());
    PumpFor(300);
    QVERIFY(lanes.Recorder().Confirmations().isEmpty());
}

void TestCenterForm::noAtCloseWaitsForALaneComingBack() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, true)));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    LaneRouter& watch = lanes.Router(0, RouterKind::Watch);
    QVERIFY(WinLot(f, watch, 0, 45));
    // The lane's line is cut just as the dealer closes; it is back within the close's wait, and
    // the open report's "N" goes out then instead of being dropped.
    const quint16 port = lanes.RouterAddress(0, RouterKind::Watch).split(':').value(1).toUShort();
    watch.Close();
    watch.DropAll();
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().LaneStatus(0), icsCnctRouter, kWaitMs);
    QTimer::singleShot(300, &watch, [&watch, port] { watch.Listen(QHostAddress::LocalHost, port); });
    f.dialogs.answerYes = true;
    f.window->RequestClose();
    QVERIFY(!f.window->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Confirmations().size(), qsizetype(1), kWaitMs);
    QVERIFY(lanes.Recorder().Confirmations().first().payload.startsWith("12,45,"));
    QVERIFY(lanes.Recorder().Confirmations().first().payload.endsWith(",N"));
}

void TestCenterForm::bidOffCountdownSwitchesBiddingOff() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, true)));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    f.window->Session().SetLotQuotas(3, 30);
    TQEV2016Header& header = f.window->Header();
    Click(header.BidOnButton());
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedBD, kWaitMs);
    QCOMPARE(header.BidOffCountdown(), 3);
    LaneRouter& bidding = lanes.Router(0, RouterKind::Bidding);
    const int lot = FirstBiddableLot();
    QVERIFY(EnterLot(f, bidding, 0, lot));
    QCOMPARE(header.BidOffCountdown(), 2);
    bidding.Deliver("PR:12," + QByteArray::number(lot) + ",1200,2,2,2002,,");
    TLaneView& view = f.View(0, false);
    QTRY_VERIFY_WITH_TIMEOUT(view.BidButton()->isEnabled(), kWaitMs);
    // No key bids, whatever has the focus.
    view.BidButton()->setFocus();
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(view.BidButton(), key);
    PumpFor(100);
    QCOMPARE(lanes.Recorder().Bids().size(), qsizetype(0));
    // A bid starts the count again.
    view.BidClick();
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Bids().size(), qsizetype(1), kWaitMs);
    QCOMPARE(header.BidOffCountdown(), 3);
    // Three lots without a bid: back to watching, the countdown text gone.
    QVERIFY(EnterLot(f, bidding, 0, lot + 1));
    QVERIFY(EnterLot(f, bidding, 0, lot + 2));
    QCOMPARE(header.BidOffCountdown(), 1);
    QVERIFY(header.CountdownText()->isVisible());
    QVERIFY(EnterLot(f, bidding, 0, lot + 3));
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedNB, kWaitMs);
    QVERIFY(!header.BidMode());
    QCOMPARE(header.BidOffCountdown(), 0);
    QVERIFY(!header.CountdownText()->isVisible());
}

void TestCenterForm::memberClassesThatOnlyWatch_data() {
    QTest::addColumn<QByteArray>("memberClass");
    QTest::addColumn<bool>("canBid");
    QTest::newRow("2") << QByteArray("2") << true;
    QTest::newRow("34") << QByteArray("34") << true;
    QTest::newRow("3") << QByteArray("3") << false;
    QTest::newRow("4") << QByteArray("4") << false;
    QTest::newRow("z") << QByteArray("z") << false;
    QTest::newRow("Z") << QByteArray("Z") << false;
}

void TestCenterForm::memberClassesThatOnlyWatch() {
    QFETCH(QByteArray, memberClass);
    QFETCH(bool, canBid);
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    HouseConfig c = ScriptedHouse(lanes, false);
    AddAccount(c, "1004", memberClass);
    Fixture f;
    QVERIFY(f.Start(c));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag, QStringLiteral("1004")));
    TQEV2016Header& header = f.window->Header();
    QCOMPARE(header.BidOnButton()->isEnabled(), canBid);
    Click(header.BidOnButton());
    if (canBid) {
        QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedBD, kWaitMs);
    } else {
        PumpFor(200);
        QCOMPARE(f.window->Session().CombinedLaneStatus(), icsConnectedNB);
        QVERIFY(!header.BidMode());
    }
}

void TestCenterForm::photoOfALotThatMovedOnIsDropped() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, true)));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    // Lot 45's photo comes late, after the lane has moved on to lot 50.
    f.house->Web()->SetFaults({{WebFault::Slow, QStringLiteral("carphoto/0045"), 1}});
    LaneRouter& watch = lanes.Router(0, RouterKind::Watch);
    QVERIFY(QTest::qWaitFor([&] { return !watch.Members().isEmpty(); }, kWaitMs));
    watch.Deliver("EN:12,45,46,47");
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().LaneExhibit(0), 45, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.house->Web()->RequestCount(QStringLiteral("carphoto/0045")) == 1, kWaitMs);
    QVERIFY(EnterLot(f, watch, 0, 50));
    const QString file = f.dir.filePath(QStringLiteral("cache/imgs/00001200045-0.jpg"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), kWaitMs);
    PumpFor(50);
    const TImageHolder* slot = f.window->PhotoSlots().Find(12, 45, 0);
    QVERIFY(!slot || slot->MainNeedsLoading());
    // The lot on the block has its own photo.
    const TImageHolder* current = f.window->PhotoSlots().Find(12, 50, 0);
    QVERIFY(current);
    QTRY_VERIFY_WITH_TIMEOUT(!current->MainNeedsLoading(), kWaitMs);
}

void TestCenterForm::recordAfterThePricesKeepsThePrice_data() {
    QTest::addColumn<bool>("afterAShownLot");
    QTest::newRow("the lane's first lot") << false;
    QTest::newRow("a lot after a shown one") << true;
}

void TestCenterForm::recordAfterThePricesKeepsThePrice() {
    QFETCH(bool, afterAShownLot);
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, true)));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    LaneRouter& watch = lanes.Router(0, RouterKind::Watch);
    TLaneView& view = f.View(0, false);
    if (afterAShownLot) {
        QVERIFY(EnterLot(f, watch, 0, 44));
        QVERIFY(!view.CarInfo().Text().isEmpty());
    }
    // Lot 45's record comes late; bidding on it is already under way.
    f.house->Web()->SetFaults({{WebFault::Slow, QStringLiteral("1/00045"), 1}});
    QVERIFY(QTest::qWaitFor([&] { return !watch.Members().isEmpty(); }, kWaitMs));
    watch.Deliver("EN:12,45,0,0");
    watch.Deliver("PR:12,45,1500,2,4,2002,,");
    QTRY_COMPARE_WITH_TIMEOUT(view.PricePanel().Value(), 1500, kWaitMs);
    // Before its record the lot shows no car: either not at all, or with an empty record.
    QVERIFY(afterAShownLot ? view.CarInfo().Text().isEmpty() : !f.window->IsLotShown(0));
    QTRY_VERIFY_WITH_TIMEOUT(f.window->IsLotShown(0) && !view.CarInfo().Text().isEmpty(), kWaitMs);
    // The record is on screen, the price is still the lane's, and a bid would carry what is shown.
    QCOMPARE(view.PricePanel().Value(), 1500);
    QCOMPARE(f.window->Session().LanePrice(0), view.PricePanel().Value());
}

void TestCenterForm::watchLimitEndsTheSession() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    HouseConfig c = ScriptedHouse(lanes, true);
    AddAccount(c, "1034", "34");
    Fixture f;
    QVERIFY(f.Start(c));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag, QStringLiteral("1034")));
    // A member of this class may follow only a quota of lots while watching: two here. The count
    // starts when the lanes reach the watch routers, so bidding goes on and off again.
    f.window->Session().SetLotQuotas(40, 2);
    Click(f.window->Header().BidOnButton());
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedBD, kWaitMs);
    f.window->Header().OnBidModeChange(&f.window->Header(), false);
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().CombinedLaneStatus(), icsConnectedNB, kWaitMs);
    QCOMPARE(f.window->WatchCountdown(), 2);
    LaneRouter& watch = lanes.Router(0, RouterKind::Watch);
    QVERIFY(EnterLot(f, watch, 0, 45));
    QVERIFY(f.dialogs.texts.isEmpty());
    watch.Deliver("EN:12,46,0,0");
    QTRY_VERIFY_WITH_TIMEOUT(f.dialogs.texts.contains(Shown("切断されました\r終了します")), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), kWaitMs);
}

void TestCenterForm::watchedNextLotIsMarked() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    Fixture f;
    QVERIFY(f.Start(ScriptedHouse(lanes, true)));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    LaneRouter& watch = lanes.Router(0, RouterKind::Watch);
    QVERIFY(QTest::qWaitFor([&] { return !watch.Members().isEmpty(); }, kWaitMs));
    watch.Deliver("EN:12,45,46,47");
    TLaneView& view = f.View(0, false);
    QTRY_VERIFY_WITH_TIMEOUT(!view.LblNextShamei().Text().isEmpty(), kWaitMs);
    const QString plain = view.LblNextShamei().Text();
    QVERIFY(!plain.startsWith(QStringLiteral("★")));
    // The dealer adds the next lot to his watch list, then takes it off again; another member's
    // watch is not his.
    watch.Deliver(QByteArray("AM:0,45~car~2002/46~car~1001,2002/47~car~/").replace('~', '\x01'));
    QTRY_COMPARE_WITH_TIMEOUT(view.LblNextShamei().Text(), QStringLiteral("★ ") + plain, kWaitMs);
    watch.Deliver(QByteArray("AM:0,45~car~/46~car~2002/47~car~1001/").replace('~', '\x01'));
    QTRY_COMPARE_WITH_TIMEOUT(view.LblNextShamei().Text(), plain, kWaitMs);
}

void TestCenterForm::droppedLaneReturnsToLogin() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    const HouseConfig c = ScriptedHouse(lanes, false);
    Fixture f;
    QVERIFY(f.Start(c));
    QVERIFY(f.LogIn(TLoginPanel::kOneLaneTag));
    ManualClock clock(Clock::current().nowMs());
    ScopedClock scoped(clock);
    lanes.Router(0, RouterKind::Watch).Close();
    lanes.Router(0, RouterKind::Watch).DropAll();
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().LaneStatus(0), icsCnctRouter, kWaitMs);
    clock.advance(16000); // past the lane's 15 s to reconnect
    f.window->Session().TmConnectingTimer(0);
    // The lane that stays away is a notice: back to the login screen, without a message.
    QCOMPARE(f.window->Screen(), TCenterForm::scLogin);
    QTRY_COMPARE_WITH_TIMEOUT(f.window->Session().State(), ssOffline, kWaitMs);
    QVERIFY(f.dialogs.texts.isEmpty());
    QVERIFY(f.window->isVisible());
}

void TestCenterForm::endedSessionEndsTheProgram() {
    Fixture f;
    QVERIFY(f.Start(LiveHouse()));
    QVERIFY(f.LogIn(TLoginPanel::kTwoLaneTag));
    // The session ends under the auction screen: the lanes read disconnected.
    f.window->Session().CloseAll();
    QTRY_VERIFY_WITH_TIMEOUT(f.dialogs.texts.contains(Shown("切断されました\r終了します")), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!f.window->isVisible(), kWaitMs);
    QVERIFY(!f.dialogs.texts.contains(Shown("終了しますか？")));
}

void TestCenterForm::closingAsksAndLogsInOrder() {
    QString log;
    {
        Fixture f;
        QVERIFY(f.Start(BaseConfig(), true));
        f.dialogs.answerYes = false;
        f.window->RequestClose();
        QCOMPARE(f.dialogs.texts, QStringList{Shown("終了しますか？")});
        QVERIFY(f.window->isVisible());
        f.dialogs.answerYes = true;
        f.window->RequestClose();
        QVERIFY(!f.window->isVisible());
        f.window.reset();
        log = f.LogPath();
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QByteArray& l : file.readAll().split('\n'))
            if (l.size() > 19)
                lines.append(QString::fromUtf8(l.mid(19).trimmed()));
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("Begin CloseQuery"),    QStringLiteral("Begin CloseQuery"),
                              QStringLiteral("End CloseQuery"),      QStringLiteral("Begin Destroy"),
                              QStringLiteral("Program Initialized"), QStringLiteral("End Frees"),
                              QStringLiteral("End Finalize Core"),   QStringLiteral("Free Retrieves"),
                              QStringLiteral("Free Voices"),         QStringLiteral("Finalize 1/2 0"),
                              QStringLiteral("Free 1/2 0"),          QStringLiteral("Finalize 1/4 0"),
                              QStringLiteral("Free 1/4 0"),          QStringLiteral("Finalize 1/2 1"),
                              QStringLiteral("Free 1/2 1"),          QStringLiteral("Finalize 1/4 1"),
                              QStringLiteral("Free 1/4 1"),          QStringLiteral("Finalize Dummy"),
                              QStringLiteral("Free Dummy"),          QStringLiteral("Free LInfos"),
                              QStringLiteral("Free Params"),         QStringLiteral("Free Core"),
                              QStringLiteral("End Destroy")}));
    }
}

QTEST_MAIN(TestCenterForm)
#include "tst_centerform.moc"
