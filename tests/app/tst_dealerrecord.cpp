// The dealer's record end to end: the window runs as a child process against the house in this
// process, wins three lots (one confirmed from its report, one from the won-lots screen, one left
// pending) and is killed with SIGKILL; the record read back by qev-tool and by a window started
// again agrees with what the house received. The same program, started with --child, is that
// window, driven by one command per line on its standard input.
#include "app/centerform.h"
#include "app/loginpanel.h"
#include "app/web/fakewebpane.h"
#include "app/wonlotsscreen.h"
#include "common/clock.h"
#include "common/imageholder.h"
#include "common/pumpwait.h"
#include "common/settingsstore.h"
#include "journal/dealerjournal.h"
#include "lanes/views/picturebox.h"
#include "lanes/views/tlaneview.h"
#include "skin/fontsetup.h"
#include "skin/qev2016header.h"
#include "skin/qev2016jpanel.h"
#include "skin/qev2016orgresbutton.h"
#include "skin/qev2016resbutton.h"
#include "tools/auction-house/announcedlanes.h"
#include "tools/auction-house/auctionhouse.h"
#include "tools/auction-house/catalogue/carcatalogue.h"
#include "tools/auction-house/lanes/auctionlanes.h"
#include "tools/auction-house/lanes/bidrecorder.h"
#include "tools/auction-house/lanes/lanerouter.h"
#include "tools/auction-house/web/auctionwebserver.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <unistd.h>

using namespace qev;

namespace {

constexpr int kWaitMs = 20000; // a bound on real time, never an assertion about speed

void Click(TResButton* b) {
    b->Press({b->width() / 2, b->height() / 2});
    b->ReleaseAt({b->width() / 2, b->height() / 2});
}

// Every lane view this test drives is reached through this cast of the two-lane view for the lane
// index given.
TLaneView& View(TCenterForm& w, int lane) {
    return static_cast<TLaneView&>(w.TwoLaneViewOf(lane));
}

// Both the child window and the window started again in the parent are built from these services,
// so they read and write the same journal, log and cache under the one folder. The web pane is a
// fake that completes its loads queued, and any URL the window asks to open is answered as opened
// without opening anything.
TCenterForm::Services WindowServices(SettingsStore& settings, const QString& folder) {
    TCenterForm::Services services;
    services.settings = &settings;
    services.makeWebPane = [](QWidget* parent) -> std::unique_ptr<WebPane> {
        return std::make_unique<FakeWebPane>(parent, FakeWebPane::Completion::Queued);
    };
    services.screen = QSize(1280, 1024);
    services.logPath = folder + QStringLiteral("/qevreal.log");
    services.cacheFolder = folder + QStringLiteral("/cache/");
    services.journalPath = folder + QStringLiteral("/data/QEV2016/journal.sqlite");
    services.openUrl = [](const QUrl&) { return true; };
    return services;
}

// The first path is the one the tests later read as iniBesideExecutable; the house addresses are
// written there before any window is built.
SettingsStore::Paths StorePaths(const QString& folder) {
    return {folder + QStringLiteral("/qevreal.ini"), folder + QStringLiteral("/user/QEV2016/QEV2016.ini")};
}

// ---- The child: the window, one command a line, "ok" or "fail <why>" back.

bool Until(const std::function<bool()>& done) {
    // The condition is checked once more after the wait, so the result is the condition's own
    // state. Callers that collect a value inside the condition, as screen-confirm does, keep what
    // that last check found.
    PumpWait([&] { return done(); }, kWaitMs);
    return done();
}

// A file of the download cache, by name, in any of its folders.
bool Cached(const QString& folder, const QString& name) {
    // The cache may put a file in any subfolder, so the whole tree under cache is searched and the
    // first match is enough.
    QDirIterator it(folder + QStringLiteral("/cache"), {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext();
}

// Arguments that are missing or not numbers read as 0, so a verb given too few words still runs,
// on lane 0 or exhibit 0.
QByteArray RunCommand(TCenterForm& w, const QString& folder, const QList<QByteArray>& words) {
    const QByteArray& verb = words.value(0);
    const int a = words.value(1).toInt();
    const int b = words.value(2).toInt();
    if (verb == "login") {
        w.LoginPanel().EdtLoginID().setText(QStringLiteral("1001"));
        w.LoginPanel().EdtLoginPassword().setText(QStringLiteral("demo"));
        w.Login(TLoginPanel::kTwoLaneTag);
        return w.Screen() == TCenterForm::scAuction ? "ok" : "fail login";
    }
    if (verb == "bidmode") {
        Click(w.Header().BidOnButton());
        return Until([&] { return w.Session().CombinedLaneStatus() == icsConnectedBD; }) ? "ok"
                                                                                         : "fail bidmode";
    }
    if (verb == "shown") { // lane exhibit: its record and its photo cached and on screen
        TLaneView& view = View(w, a);
        // For lane 0 and exhibit 45 the record is named "000012000450" and the photo
        // "00001200045-0.jpg". The 12 is the same leading field the parent puts in the lines it
        // delivers.
        const QString record = QString::asprintf("%d%5.5d%5.5d0", a, 12, b);
        const QString photo = QString::asprintf("%d%5.5d%5.5d-0.jpg", a, 12, b);
        return Until([&] {
            if (!Cached(folder, record) || !Cached(folder, photo))
                return false;
            // Pixel 40,40 differing from the clear colour shows that the photo has really been
            // drawn into the picture box and that the box was not merely set up.
            return w.Session().LaneExhibit(a) == b && w.IsLotShown(a) &&
                   view.ImgCurrCar().Picture().pixel(40, 40) != TImageHolder::ClearColour;
        })
                   ? "ok"
                   : "fail shown";
    }
    if (verb == "bid") { // lane price
        TLaneView& view = View(w, a);
        // The view takes one click per bid window (half a second); a later lot waits for it.
        if (!Until([&] {
                // The 600 ms allows for the half-second bid window with room to spare, so the
                // click is never swallowed by the window left over from the previous lot's bid.
                return view.BidButton()->isEnabled() && w.Session().LanePrice(a) == b &&
                       Clock::current().monotonicMs() > view.LastBidClickMs() + 600;
            }))
            return "fail bid button";
        view.BidClick();
        return "ok";
    }
    if (verb == "won") { // lane exhibit
        TLaneView& view = View(w, a);
        // The report shows the exhibit padded to four digits, so 45 becomes "0045". An exhibit
        // such as 10045 is longer than the width and stays "10045".
        const QString shown = QStringLiteral("%1").arg(b, 4, 10, QLatin1Char('0'));
        return Until([&] {
            return view.PnlReport().isVisible() && view.PnlNotifyRakusatsuExhibitNo().Text() == shown;
        })
                   ? "ok"
                   : "fail won";
    }
    if (verb == "report-ok") { // lane
        View(w, a).ReportOkClick();
        return "ok";
    }
    if (verb == "screen-open") {
        Click(&w.WonLotsButton());
        return w.WonLotsScreen().isVisible() ? "ok" : "fail screen";
    }
    if (verb == "screen-confirm") { // exhibit: the row's own button on the open screen
        TWonLotsScreen& screen = w.WonLotsScreen();
        if (!screen.isVisible())
            return "fail screen";
        TResButton* confirm = nullptr;
        Until([&] {
            // Only the rows on screen have buttons. Row i stands for lot FirstShown()+i, and the
            // bound also stops at the end of the list when fewer than kRows lots are left.
            for (int i = 0; i < TWonLotsScreen::kRows && screen.FirstShown() + i < screen.Lots().size(); ++i)
                if (screen.Lots().at(screen.FirstShown() + i).exhibit == a &&
                    screen.ConfirmButton(i)->isVisible())
                    confirm = screen.ConfirmButton(i);
            return confirm != nullptr;
        });
        if (!confirm)
            return "fail no confirm button";
        // A count of 0, or none given, still presses once; "screen-confirm 45 2" presses twice
        // without waiting in between.
        for (int n = 0; n < qMax(1, b); ++n) // pressed again before the list has caught up
            Click(confirm);
        return "ok";
    }
    if (verb == "screen-close") {
        w.WonLotsScreen().Close();
        return "ok";
    }
    if (verb == "pending")
        return "ok " + QByteArray::number(w.PendingConfirmations());
    return "fail unknown " + verb;
}

int RunChild(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    // Argument 2 is the folder, placed after "--child" by the parent; main sends only calls with
    // at least three arguments here.
    const QString folder = app.arguments().value(2);
    SettingsStore settings(StorePaths(folder));
    TCenterForm window(WindowServices(settings, folder));
    window.show();
    // Exit code 3 tells the parent that the window never reached the login screen; in that case
    // the parent never sees "ready".
    if (!Until([&] { return window.Screen() == TCenterForm::scLogin; }))
        return 3;
    std::printf("ready\n");
    // Stdout is a pipe to the parent and so is buffered. Each line is flushed, or the parent would
    // wait on a reply still sitting in this process.
    std::fflush(stdout);
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // At end of input, when the parent closes the pipe, or on a read error, the notifier is
        // switched off so it does not fire again on the closed descriptor, and the window's event
        // loop ends.
        if (n <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        // A read may hold part of a line or several lines. Each whole line is run in order, and
        // the rest stays in pending until its newline arrives.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            const QByteArray reply = RunCommand(window, folder, line.split(' '));
            std::printf("%s\n", reply.constData());
            std::fflush(stdout);
        }
    });
    return app.exec();
}

// ---- The parent's side.

class Child {
public:
    QProcess process;

    bool Start(const QString& folder) {
        // The child's stderr shows in the test's own output, while its stdout carries only "ready"
        // and the replies.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child is this same test program, told by "--child" to run as the window.
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), folder});
        return process.waitForStarted(kWaitMs) && ReadLine() == "ready";
    }
    // One command; its reply, read while this process's own event loop (the house) runs.
    QByteArray Do(const QByteArray& command) {
        process.write(command + '\n');
        return ReadLine();
    }
    QByteArray ReadLine() {
        (void)QTest::qWaitFor(
            [this] { return process.canReadLine() || process.state() != QProcess::Running; }, kWaitMs * 2);
        // When no line came, this reply makes the failing comparison show why, rather than showing
        // an empty string.
        return process.canReadLine() ? process.readLine().trimmed() : QByteArray("fail no reply");
    }
};

// Lots that are bid-locked, and lots whose exhibitor code is 1001 (the id the window logs in
// with), are skipped, so the lot returned can take a bid from that dealer.
int Biddable(const CarCatalogue& cars, int from) {
    int lot = from;
    while (cars.Lot(lot).bidLocked || cars.Lot(lot).exhibitorCode == QStringLiteral("1001"))
        ++lot;
    return lot;
}

struct RunResult {
    int status = -1;
    QByteArray out;
};

RunResult RunTool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QEV_TOOL_PATH), args);
    if (!p.waitForStarted(kWaitMs) || !p.waitForFinished(kWaitMs * 3))
        return {};
    // A crash counts as status -1, the same as a run that never started or never finished, so only
    // a normal exit with code 0 passes the check.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput()};
}

QString Shots() {
    // Pictures go to a folder in the build tree so they outlast the temporary folder.
    const QString dir = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/dealer-record");
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestDealerRecord : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void killedMidAuctionTheRecordAgreesWithTheHouse();
    void unwritableRecordIsToldOnceAndBiddingGoesOn();
};

void TestDealerRecord::killedMidAuctionTheRecordAgreesWithTheHouse() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    HouseConfig config = HouseConfig::Default();
    // With ports of 0 the house takes its own ports; the address and web port are read back from
    // it once it has started.
    config.signInPort = 0;
    config.dataPort = 0;
    config.webPort = 0;
    config.audioPort = 0;
    config.audioServer = false;
    config.webServer = true; // lot files and photos
    AnnounceLanes(config, lanes);
    AuctionHouse house(config);
    QString error;
    QVERIFY2(house.Start(&error), qPrintable(error));
    QTemporaryDir dir;
    const QString folder = dir.path();
    {
        QSettings s(StorePaths(folder).iniBesideExecutable, QSettings::IniFormat);
        s.setValue(QStringLiteral("Uri/Login"), QString::fromLatin1(house.SignInAddress()));
        s.setValue(QStringLiteral("Uri/Web"), QStringLiteral("http://127.0.0.1:%1").arg(house.Web()->Port()));
    }

    const CarCatalogue cars(config.seed);
    const int first = Biddable(cars, 45);
    // The second lot is won on lane 1 and is searched for from 10045; the third starts after
    // first, so no two wins share an exhibit.
    const int second = Biddable(cars, 10045);
    const int third = Biddable(cars, first + 1);
    Child child;
    QVERIFY(child.Start(folder));
    QCOMPARE(child.Do("login"), QByteArray("ok"));
    QCOMPARE(child.Do("bidmode"), QByteArray("ok"));
    BidRecorder& recorder = lanes.Recorder();
    const auto win = [&](int lane, int exhibit) -> QByteArray {
        LaneRouter& router = lanes.Router(lane, RouterKind::Bidding);
        const QByteArray e = QByteArray::number(exhibit);
        const QByteArray l = QByteArray::number(lane);
        // The delivered line names the exhibit on the lane, and the child is then asked to confirm
        // that exhibit's record and photo are shown.
        router.Deliver("EN:12," + e + ",0,0");
        if (QByteArray r = child.Do("shown " + l + ' ' + e); r != "ok")
            return r;
        router.Deliver("PR:12," + e + ",1200,2,2,2002,,");
        // The bid count is taken before the child bids, so the wait below passes only on this
        // lot's own bid reaching the house.
        const qsizetype bids = recorder.Bids().size();
        if (QByteArray r = child.Do("bid " + l + " 1200"); r != "ok")
            return r;
        if (!QTest::qWaitFor([&] { return recorder.Bids().size() == bids + 1; }, kWaitMs))
            return "the house got no bid";
        // This line carries 1001 as the winner at 1234, which brings up the window's won report
        // for the lot; the record and CSV later carry the same 1234.
        router.Deliver("PR:12," + e + ",1234,3,2,1001,1001,");
        return child.Do("won " + l + ' ' + e);
    };
    // One confirmed from its report.
    QCOMPARE(win(0, first), QByteArray("ok"));
    QCOMPARE(child.Do("report-ok 0"), QByteArray("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.Confirmations().size(), qsizetype(1), kWaitMs);
    // One from the screen, open while the lot is won, pressed twice: one answer.
    QCOMPARE(child.Do("screen-open"), QByteArray("ok"));
    QCOMPARE(win(1, second), QByteArray("ok"));
    QCOMPARE(child.Do("screen-confirm " + QByteArray::number(second) + " 2"), QByteArray("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.Confirmations().size(), qsizetype(2), kWaitMs);
    QCOMPARE(child.Do("screen-close"), QByteArray("ok"));
    // One left pending, then the kill.
    QCOMPARE(win(0, third), QByteArray("ok"));
    QCOMPARE(child.Do("pending"), QByteArray("ok 1"));
    // SIGKILL ends the child at once, so no shutdown code of the window can add to the record; a
    // CrashExit status confirms it was killed.
    child.process.kill(); // SIGKILL
    QVERIFY(child.process.waitForFinished(kWaitMs));
    QCOMPARE(child.process.exitStatus(), QProcess::CrashExit);

    // What the house received.
    const QList<RecordedLine> houseBids = recorder.Bids();
    const QList<RecordedLine> answers = recorder.Confirmations();
    // There is one bid per win, and only the first two lots were answered.
    QCOMPARE(houseBids.size(), 3);
    QCOMPARE(answers.size(), 2);
    // Each answer starts with the lot's exhibit and the winning price and ends in C, the answer
    // the journal records for both lots.
    QVERIFY(answers[0].payload.startsWith(QByteArray("12," + QByteArray::number(first) + ",1234,")) &&
            answers[0].payload.endsWith(",C"));
    QVERIFY(answers[1].payload.startsWith(QByteArray("12," + QByteArray::number(second) + ",1234,")) &&
            answers[1].payload.endsWith(",C"));

    // qev-tool reads the record the killed program left.
    const QString journal = folder + QStringLiteral("/data/QEV2016/journal.sqlite");
    const RunResult json =
        RunTool({QStringLiteral("journal"), QStringLiteral("--json"), QStringLiteral("--file"), journal});
    QCOMPARE(json.status, 0);
    const QJsonObject day = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(day[QStringLiteral("date")].toString(), QDate::currentDate().toString(Qt::ISODate));
    // Every bid the house received is in the record as sent, with its lot and price.
    QStringList sent;
    for (const QJsonValue& b : day[QStringLiteral("bids")].toArray())
        if (b[QStringLiteral("sent")].toBool())
            sent.append(QStringLiteral("%1,%2,%3")
                            .arg(b[QStringLiteral("site")].toInt())
                            .arg(b[QStringLiteral("exhibit")].toInt())
                            .arg(b[QStringLiteral("price")].toInt()));
    QStringList received;
    for (const RecordedLine& line : houseBids) {
        const QList<QByteArray> f = line.payload.split(',');
        // Fields 0, 1 and 3 of each payload are put in the same site,exhibit,price form as the
        // record's bids. Both lists are sorted so that order does not matter.
        received.append(QString::fromLatin1(f.value(0) + ',' + f.value(1) + ',' + f.value(3)));
    }
    sent.sort();
    received.sort();
    QCOMPARE(sent, received);
    const QJsonArray wins = day[QStringLiteral("wins")].toArray();
    QCOMPARE(wins.size(), 3);
    QCOMPARE(wins[0][QStringLiteral("exhibit")].toInt(), first);
    QCOMPARE(wins[0][QStringLiteral("answer")].toString(), QStringLiteral("C"));
    QCOMPARE(wins[1][QStringLiteral("exhibit")].toInt(), second);
    // The lot won on lane 1 is recorded as lane "B".
    QCOMPARE(wins[1][QStringLiteral("lane")].toString(), QStringLiteral("B"));
    QCOMPARE(wins[1][QStringLiteral("answer")].toString(), QStringLiteral("C"));
    QCOMPARE(wins[2][QStringLiteral("exhibit")].toInt(), third);
    // The third lot was still pending when the kill came, so the record holds its win without an
    // answer.
    QVERIFY(wins[2][QStringLiteral("answer")].isNull()); // not answered by itself
    QCOMPARE(wins[0][QStringLiteral("price")].toInt(), 1234);
    for (const QJsonValue& w : wins)
        QVERIFY(!w[QStringLiteral("carName")].toString().isEmpty());
    // The one run of the child is a single session, even though it ended in a kill.
    QCOMPARE(day[QStringLiteral("sessions")].toArray().size(), 1);

    // Started again: the screen shows the three with their answers; the earlier run's pending
    // lot has no live report, so it shows 未確認 without a confirm button.
    SettingsStore settings(StorePaths(folder));
    // The window started again runs in this process on the same folder, reading the journal the
    // killed child left.
    TCenterForm window(WindowServices(settings, folder));
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.Journal().Loaded(), kWaitMs);
    TWonLotsScreen& screen = window.WonLotsScreen();
    screen.Open();
    QCOMPARE(screen.Lots().size(), 3);
    QCOMPARE(screen.Lots()[0].answer, QByteArray("C"));
    QCOMPARE(screen.Lots()[1].answer, QByteArray("C"));
    QCOMPARE(screen.Lots()[2].answer, QByteArray());
    for (int i = 0; i < 3; ++i)
        QVERIFY(!screen.ConfirmButton(i)->isVisible());
    screen.grab().save(Shots() + QStringLiteral("/wonlots_after_restart.png"));

    // The CSV export reads back as rows in Python's csv module.
    const QString csv = folder + QStringLiteral("/wins.csv");
    QVERIFY(screen.ExportCsv(csv));
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                 "    print(json.dumps(list(csv.DictReader(f)), ensure_ascii=True))\n"),
                  csv});
    QVERIFY(python.waitForFinished(kWaitMs));
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1][QStringLiteral("出品番号")].toString(), QString::number(second));
    // The price of 1234 appears in this column as 123.4, a tenth of the recorded price.
    QCOMPARE(rows[1][QStringLiteral("落札価格(万円)")].toString(), QStringLiteral("123.4"));
    QCOMPARE(rows[2][QStringLiteral("回答")].toString(), QStringLiteral("未確認"));

    // The day report: one page for three lots, with the photos the record kept.
    const QString pdf = folder + QStringLiteral("/day.pdf");
    // Page images from earlier runs are removed first, so the check that no second page exists is
    // not fooled by an old file.
    for (const QString& old : QDir(Shots()).entryList({QStringLiteral("dayreport-*.png")}))
        QFile::remove(Shots() + QLatin1Char('/') + old);
    QVERIFY(screen.ExportPdf(pdf));
    // The photo kept for the first lot lies beside the journal under the name KeptPhotoName gives
    // it.
    QVERIFY(QFileInfo(QFileInfo(journal).absolutePath() + QLatin1Char('/') + KeptPhotoName(screen.Lots()[0]))
                .isFile());
    QProcess pages;
    pages.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), pdf,
                 Shots() + QStringLiteral("/dayreport")});
    QVERIFY(pages.waitForFinished(kWaitMs * 3));
    QCOMPARE(pages.exitCode(), 0);
    // pdftoppm numbers its images from 1 after the prefix, so "dayreport-1.png" with no
    // "dayreport-2.png" means the report is exactly one page long.
    QVERIFY(QFileInfo::exists(Shots() + QStringLiteral("/dayreport-1.png")));
    QVERIFY(!QFileInfo::exists(Shots() + QStringLiteral("/dayreport-2.png")));
}

void TestDealerRecord::unwritableRecordIsToldOnceAndBiddingGoesOn() {
    AuctionLanes lanes;
    QVERIFY(lanes.OpenScripted(Scenario{}, 2));
    HouseConfig config = HouseConfig::Default();
    config.signInPort = 0;
    config.dataPort = 0;
    config.webPort = 0;
    config.audioPort = 0;
    config.audioServer = false;
    config.webServer = true;
    AnnounceLanes(config, lanes);
    AuctionHouse house(config);
    QString error;
    QVERIFY2(house.Start(&error), qPrintable(error));
    QTemporaryDir dir;
    const QString folder = dir.path();
    {
        QSettings s(StorePaths(folder).iniBesideExecutable, QSettings::IniFormat);
        s.setValue(QStringLiteral("Uri/Login"), QString::fromLatin1(house.SignInAddress()));
        s.setValue(QStringLiteral("Uri/Web"), QStringLiteral("http://127.0.0.1:%1").arg(house.Web()->Port()));
    }
    // The record's folder cannot exist: a plain file stands where it would go.
    QFile blocker(folder + QStringLiteral("/data"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore settings(StorePaths(folder));
    TCenterForm window(WindowServices(settings, folder));
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(window.Screen(), TCenterForm::scLogin, kWaitMs);
    // The fault words are set while the login screen is up, before any login, so they are already
    // there to compare with the notice.
    QTRY_VERIFY_WITH_TIMEOUT(!window.Journal().FaultWords().isEmpty(), kWaitMs);
    window.LoginPanel().EdtLoginID().setText(QStringLiteral("1001"));
    window.LoginPanel().EdtLoginPassword().setText(QStringLiteral("demo"));
    window.Login(TLoginPanel::kTwoLaneTag);
    QCOMPARE(window.Screen(), TCenterForm::scAuction);
    // Told in words under the lanes, and the header's button is there to see the list.
    QLabel& notice = window.WonLotsScreen().Notice();
    QVERIFY(notice.isVisible());
    QCOMPARE(notice.text(), window.Journal().FaultWords());
    QVERIFY(window.WonLotsButton().isVisible());
    // The button takes free room at the bar's left end: nothing the bar places is covered.
    for (QWidget* child : window.Header().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != &window.WonLotsButton())
            QVERIFY2(!child->geometry().intersects(window.WonLotsButton().geometry()),
                     child->metaObject()->className());
    window.grab().save(Shots() + QStringLiteral("/record_off_notice.png"));
    // The auction goes on: a bid reaches the house.
    Click(window.Header().BidOnButton());
    QTRY_COMPARE_WITH_TIMEOUT(window.Session().CombinedLaneStatus(), icsConnectedBD, kWaitMs);
    const CarCatalogue cars(config.seed);
    const int lot = Biddable(cars, 45);
    LaneRouter& router = lanes.Router(0, RouterKind::Bidding);
    // Lines are delivered only once the router has a member, so the window has joined the lane and
    // does not miss the lot.
    QTRY_VERIFY_WITH_TIMEOUT(!router.Members().isEmpty(), kWaitMs);
    router.Deliver("EN:12," + QByteArray::number(lot) + ",0,0");
    QTRY_VERIFY_WITH_TIMEOUT(window.IsLotShown(0), kWaitMs);
    router.Deliver("PR:12," + QByteArray::number(lot) + ",1200,2,2,2002,,");
    TLaneView& view = View(window, 0);
    QTRY_VERIFY_WITH_TIMEOUT(view.BidButton()->isEnabled(), kWaitMs);
    view.BidClick();
    QTRY_COMPARE_WITH_TIMEOUT(lanes.Recorder().Bids().size(), qsizetype(1), kWaitMs);
    // The bid went through while the journal writer stayed Off, so bidding does not wait on the
    // record.
    QCOMPARE(window.Journal().Writer().CurrentMode(), JournalWriter::Mode::Off);
    // Opening the list moves the words onto it; they are not shown again under the lanes.
    Click(&window.WonLotsButton());
    QVERIFY(window.WonLotsScreen().isVisible());
    QVERIFY(!notice.isVisible());
    QCOMPARE(window.WonLotsScreen().StatusText(), window.Journal().FaultWords());
}

int main(int argc, char** argv) {
    // The check is made before a QApplication exists, so the child builds its own and never runs
    // the test slots.
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);
    QApplication app(argc, argv);
    TestDealerRecord test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dealerrecord.moc"
