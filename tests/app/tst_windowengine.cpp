// The window as the program builds it, with the real browser engine, offscreen, against the whole
// auction house in this process: the notice page loads during the launch, the login reaches the
// two-lane screen with the alarm settings page navigated for the dealer, and a lot added on that
// page becomes the lane's alarm row and sound.
#include "app/centerform.h"
#include "app/loginpanel.h"
#include "app/web/webengineenvironment.h"
#include "app/web/webenginewebpane.h"
#include "audio/device/sesform.h"
#include "common/pumpwait.h"
#include "common/settingsstore.h"
#include "lanes/views/tlaneview.h"
#include "skin/fontsetup.h"
#include "skin/qev2016header.h"
#include "skin/qev2016jpanel.h"
#include "skin/qev2016panel.h"
#include "tools/auction-house/auctionhouse.h"
#include "tools/auction-house/lanes/auctionlanes.h"
#include "tools/auction-house/lanes/laneengine.h"
#include "tools/auction-house/web/auctionwebserver.h"
#include "tools/lane-harness/standinhost.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>

using namespace qev;

namespace {

constexpr int kWaitMs = 30000; // a bound on real time, never an assertion about speed

HouseConfig WholeHouse(const QString& pace) {
    HouseConfig c = HouseConfig::Default();
    c.signInPort = 0;
    c.dataPort = 0;
    c.webPort = 0;
    c.audioServer = false;
    c.webServer = true;
    c.liveLanes = true;
    c.SetPace(pace);
    return c;
}

QString SavePath(const char* name) {
    return QStringLiteral("%1/%2.png").arg(QLatin1String(QT_TESTCASE_BUILDDIR), QLatin1String(name));
}

// A script's result on the page, waited for in the nested loop.
QVariant RunScript(QWebEnginePage* page, const QString& script) {
    auto state = std::make_shared<std::pair<bool, QVariant>>();
    page->runJavaScript(script, [state](const QVariant& v) { *state = {true, v}; });
    PumpWait([&state] { return state->first; }, kWaitMs);
    return state->second;
}

// The house in this process and the program's window in front of it, signed in as 1001.
class Fixture {
public:
    QTemporaryDir dir;
    std::unique_ptr<AuctionHouse> house;
    std::unique_ptr<SettingsStore> settings;
    SoundLog sounds;
    std::unique_ptr<TCenterForm> window;

    bool Start(HouseConfig config) {
        house = std::make_unique<AuctionHouse>(std::move(config));
        QString error;
        if (!house->Start(&error))
            return false;
        const QString ini = dir.filePath(QStringLiteral("qevreal.ini"));
        {
            QSettings s(ini, QSettings::IniFormat);
            s.setValue(QStringLiteral("Uri/Login"), QString::fromLatin1(house->SignInAddress()));
            s.setValue(QStringLiteral("Uri/Web"),
                       QStringLiteral("http://127.0.0.1:%1").arg(house->Web()->Port()));
        }
        settings = std::make_unique<SettingsStore>(
            SettingsStore::Paths{ini, dir.filePath(QStringLiteral("user/QEV2016/QEV2016.ini"))});
        TCenterForm::Services services;
        services.settings = settings.get();
        services.makeWebPane = [](QWidget* parent) -> std::unique_ptr<WebPane> {
            return std::make_unique<WebEngineWebPane>(parent);
        };
        services.effectVoices = sounds.Factory();
        services.screen = QSize(1280, 1024);
        services.logPath = dir.filePath(QStringLiteral("qevreal.log"));
        services.cacheFolder = dir.filePath(QStringLiteral("cache/"));
        services.journalPath = dir.filePath(QStringLiteral("data/journal.sqlite"));
        window = std::make_unique<TCenterForm>(std::move(services));
        window->show();
        return PumpWait([this] { return window->Screen() == TCenterForm::scLogin; }, kWaitMs);
    }
    bool LogIn() {
        window->LoginPanel().EdtLoginID().setText(QStringLiteral("1001"));
        window->LoginPanel().EdtLoginPassword().setText(QStringLiteral("demo"));
        window->Login(TLoginPanel::kTwoLaneTag);
        return window->Screen() == TCenterForm::scAuction &&
               PumpWait([this] { return window->AlarmBrowser().NavigationComplete(); }, kWaitMs);
    }
    QWebEnginePage* AlarmPage() {
        auto* view = qobject_cast<QWebEngineView*>(window->AlarmBrowser().Widget());
        return view ? view->page() : nullptr;
    }
};

} // namespace

class TestWindowEngine : public QObject {
    Q_OBJECT

private slots:
    void launchLoginAndAuctionScreen();
    void alarmPageWatchBecomesTheLanesAlarm();
};

void TestWindowEngine::launchLoginAndAuctionScreen() {
    Fixture f;
    QVERIFY(f.Start(WholeHouse(QStringLiteral("fast"))));
    TCenterForm& window = *f.window;
    QVERIFY(window.LoginBrowser().NavigationComplete());
    QVERIFY(window.LoginBrowser().NavigationSucceeded());
    QVERIFY(!window.LoginBrowser().ScrollBarsVisible());
    QCOMPARE(window.LoginBrowser().Widget()->contextMenuPolicy(), Qt::NoContextMenu);
    PumpFor(500); // the engine's next frames reach the widget
    window.grab().save(SavePath("engine_login"));

    QVERIFY(f.LogIn());
    auto& lane = static_cast<TLaneView&>(window.TwoLaneViewOf(1));
    QVERIFY(PumpWait([&lane] { return !lane.CarInfo().Text().isEmpty(); }, kWaitMs));
    window.grab().save(SavePath("engine_auction"));
}

void TestWindowEngine::alarmPageWatchBecomesTheLanesAlarm() {
    HouseConfig config = WholeHouse(QStringLiteral("0.05"));
    config.watches.clear();
    Fixture f;
    QVERIFY(f.Start(config));
    QVERIFY(f.LogIn());
    TCenterForm& window = *f.window;
    TQEV2016Header& header = window.Header();
    header.OnAlarmSettingClick(&header);
    QCOMPARE(window.Screen(), TCenterForm::scAlarmSettings);
    QVERIFY(window.AlarmBrowser().NavigationSucceeded());

    // A lot some way down lane A, ticked on the page as the dealer would.
    const QList<int> upcoming = f.house->Lanes()->Engine(0)->UpcomingExhibits();
    QVERIFY(upcoming.size() > 12);
    const int target = upcoming.at(12);
    const QString box = QStringLiteral("document.getElementById('watch-0-%1')").arg(target);
    QCOMPARE(RunScript(f.AlarmPage(), box + QStringLiteral(".click(); 'clicked'")).toString(),
             QStringLiteral("clicked"));
    QVERIFY(PumpWait(
        [&] {
            return RunScript(f.AlarmPage(),
                             QStringLiteral("(() => { const b = %1; return b.dataset.state + ':' + "
                                            "b.checked; })()")
                                 .arg(box))
                       .toString() == QStringLiteral("saved:true");
        },
        kWaitMs));
    PumpFor(1000); // the engine's next frames reach the widget
    window.grab().save(SavePath("engine_alarm_page"));

    // Back at the auction, lane A's alarm row counts down to that lot, and its alarm sounds when
    // the lot is five places away, not before.
    header.OnAuctionClick(&header);
    QCOMPARE(window.Screen(), TCenterForm::scAuction);
    auto& lane = static_cast<TLaneView&>(window.TwoLaneViewOf(0));
    const QString alarm = window.LaneEffectsPlayer(0)->alarm()->resource();
    const QString targetText = QStringLiteral("台で %1 ").arg(target);
    QList<int> counts;
    int alarmsBeforeFive = -1;
    int alarmsAtFive = -1;
    PumpWait(
        [&] {
            const QString row = lane.PnlAlarmThisLane().Text();
            const qsizetype at = row.indexOf(targetText);
            if (row.startsWith(QStringLiteral("あと")) && at > 2) {
                const int count = row.mid(2, at - 2).toInt();
                if (counts.isEmpty() || counts.last() != count)
                    counts.append(count);
                if (count > 5)
                    alarmsBeforeFive = f.sounds.Count(alarm);
                if (count == 5 && alarmsAtFive < 0) {
                    alarmsAtFive = f.sounds.Count(alarm);
                    window.grab().save(SavePath("engine_alarm_row"));
                }
            }
            return alarmsAtFive >= 0 && !counts.isEmpty() && counts.last() < 5;
        },
        120000);
    QVERIFY2(counts.size() >= 3, qPrintable(QStringLiteral("counts seen: %1").arg(counts.size())));
    for (qsizetype i = 1; i < counts.size(); ++i)
        QVERIFY(counts[i] < counts[i - 1]);
    QVERIFY(counts.contains(5));
    QCOMPARE(alarmsBeforeFive, 0);
    QCOMPARE(alarmsAtFive, 1);
}

int main(int argc, char** argv) {
    PrepareWebEngineEnvironment();
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    TestWindowEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowengine.moc"
