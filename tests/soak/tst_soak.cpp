// The window for a long while against the auction house in this process, its fault modes in turn
// (dropped, stalled, garbled and flooded lanes, slow and oversized pictures, a silent or dropping
// audio server), with a dealer who keeps bidding and answering his won lots. It prints resident
// memory and open handles at the start and the end, the event loop's lateness, and proves that
// nothing the client accepted was lost. QEV_SOAK_SECONDS sets the length (120 by default).
#include "app/centerform.h"
#include "app/loginpanel.h"
#include "app/web/fakewebpane.h"
#include "common/pumpwait.h"
#include "common/settingsstore.h"
#include "journal/dealerjournal.h"
#include "journal/journalstore.h"
#include "lanes/views/tlaneview.h"
#include "skin/fontsetup.h"
#include "skin/qev2016header.h"
#include "skin/qev2016jpanel.h"
#include "skin/qev2016orgresbutton.h"
#include "skin/qev2016resbutton.h"
#include "tools/auction-house/auctionhouse.h"
#include "tools/auction-house/audio/audioserver.h"
#include "tools/auction-house/dataserver.h"
#include "tools/auction-house/lanes/auctionlanes.h"
#include "tools/auction-house/lanes/bidrecorder.h"
#include "tools/auction-house/lanes/laneengine.h"
#include "tools/auction-house/lanes/lanerouter.h"
#include "tools/auction-house/lanes/routerfaults.h"
#include "tools/auction-house/web/auctionwebserver.h"
#include "tools/lane-harness/standinhost.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace qev;

namespace {

constexpr int kLanes = 2;
constexpr int kFaultPeriodMs = 8000; // one fault mode, then the next
constexpr int kProbeMs = 20;         // the event loop's lateness is measured on this beat
const QByteArray kMember = QByteArrayLiteral("1001");

qint64 ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

int OpenHandles() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

QByteArray Field(const QByteArray& payload, int i) {
    return payload.split(',').value(i);
}

int SoakSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QEV_SOAK_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 120;
}

double Percentile(QList<qint64> values, double p) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return double(values.at(qMin(values.size() - 1, qsizetype(p * double(values.size())))));
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    void soak();

private:
    void NextFault();
    void Dealer();

    std::unique_ptr<AuctionHouse> m_house;
    std::unique_ptr<TCenterForm> m_window;
    int m_fault = 0;
    bool m_dropping = false;
    QElapsedTimer m_since;
    qint64 m_quietUntilMs = 0; // no bids shortly before and during a cut line
    QRandomGenerator m_random{2016};
    int m_pressed = 0;
    int m_answered = 0;
};

void TestSoak::NextFault() {
    const int lane = m_fault % kLanes;
    LaneRouter& router = m_house->Lanes()->Router(
        lane,
        m_window->Session().CombinedLaneStatus() == icsConnectedBD ? RouterKind::Bidding : RouterKind::Watch);
    RouterFaults& faults = router.Faults();
    AuctionWebServer& web = *m_house->Web();
    AudioServer& audio = *m_house->Audio();
    web.SetFaults({});
    audio.SetFault(AudioFault::None);
    m_dropping = false;
    switch (m_fault++ % 8) {
    case 0:
        // Cut the lane and turn it away for a moment; it must come back by itself.
        m_dropping = true;
        faults.DropConnections(2000);
        break;
    case 1:
        faults.Stall(3000);
        break;
    case 2:
        faults.SendGarbage(300);
        faults.SendOverLong(4, 256 * 1024);
        break;
    case 3:
        faults.FloodPrices(3000, 3000);
        break;
    case 4:
        web.SetFaults({{WebFault::Slow, QString(), 12}});
        break;
    case 5:
        web.SetFaults(
            {{WebFault::Oversized, QStringLiteral("carphoto"), 6}, {WebFault::Truncated, QString(), 6}});
        break;
    case 6:
        audio.SetFault(AudioFault::Stall);
        break;
    default:
        audio.SetFault(AudioFault::Drop);
        break;
    }
}

// The dealer: bids now and then wherever the button is open, and answers won lots after a while.
void TestSoak::Dealer() {
    if (m_window->Screen() != TCenterForm::scAuction)
        return;
    const qint64 now = m_since.elapsed();
    for (int lane = 0; lane < kLanes; ++lane) {
        auto& view = static_cast<TLaneView&>(m_window->TwoLaneViewOf(lane));
        if (now >= m_quietUntilMs && !m_dropping && view.BidButton()->isEnabled() &&
            m_random.bounded(3) == 0) {
            view.BidClick();
            ++m_pressed;
        }
        if (view.PnlReport().isVisible() && m_random.bounded(4) == 0) {
            view.ReportOkClick();
            ++m_answered;
        }
    }
    // Bidding stays on: the quota or a lane coming back may have switched it off.
    if (m_window->Session().CombinedLaneStatus() == icsConnectedNB)
        m_window->Header().OnBidModeChange(&m_window->Header(), true);
}

void TestSoak::soak() {
    const int seconds = SoakSeconds();
    HouseConfig c = HouseConfig::Default();
    c.signInPort = 0;
    c.dataPort = 0;
    c.webPort = 0;
    c.audioPort = 0;
    c.webServer = true;
    c.liveLanes = true;
    c.audioServer = true;
    QVERIFY(c.SetPace(QStringLiteral("0.1")));
    for (HouseLane& lane : c.lanes)
        lane.exhibits = 5000; // no lane ends within an hour
    m_house = std::make_unique<AuctionHouse>(c);
    QString error;
    QVERIFY2(m_house->Start(&error), qPrintable(error));

    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("qevreal.ini"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("Uri/Login"), QString::fromLatin1(m_house->SignInAddress()));
        s.setValue(QStringLiteral("Uri/Web"),
                   QStringLiteral("http://127.0.0.1:%1").arg(m_house->Web()->Port()));
    }
    SettingsStore settings({ini, dir.filePath(QStringLiteral("user/QEV2016/QEV2016.ini"))});
    SoundLog sounds;
    TCenterForm::Services services;
    services.settings = &settings;
    services.makeWebPane = [](QWidget* parent) -> std::unique_ptr<WebPane> {
        return std::make_unique<FakeWebPane>(parent, FakeWebPane::Completion::Queued);
    };
    services.effectVoices = sounds.Factory();
    services.screen = QSize(1280, 1024);
    services.logPath = dir.filePath(QStringLiteral("qevreal.log"));
    services.cacheFolder = dir.filePath(QStringLiteral("cache/"));
    services.journalPath = dir.filePath(QStringLiteral("data/journal.sqlite"));
    services.ownBuild = 1;
    m_window = std::make_unique<TCenterForm>(std::move(services));
    m_window->show();
    QVERIFY(PumpWait([this] { return m_window->Screen() == TCenterForm::scLogin; }, 30000));
    m_window->LoginPanel().EdtLoginID().setText(QString::fromLatin1(kMember));
    m_window->LoginPanel().EdtLoginPassword().setText(QStringLiteral("demo"));
    m_window->Login(TLoginPanel::kTwoLaneTag);
    QCOMPARE(m_window->Screen(), TCenterForm::scAuction);
    m_window->Header().OnBidModeChange(&m_window->Header(), true);
    QVERIFY(PumpWait([this] { return m_window->Session().CombinedLaneStatus() == icsConnectedBD; }, 30000));

    m_since.start();
    QList<qint64> lateness;
    QElapsedTimer beat;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kProbeMs);
    connect(&probe, &QTimer::timeout, this, [&] {
        lateness.append(qMax<qint64>(0, beat.nsecsElapsed() / 1000 - kProbeMs * 1000));
        beat.restart();
    });
    QTimer dealer;
    dealer.setInterval(700);
    connect(&dealer, &QTimer::timeout, this, [this] { Dealer(); });
    QTimer faults;
    faults.setInterval(kFaultPeriodMs);
    connect(&faults, &QTimer::timeout, this, [this] {
        // A cut line comes next: the dealer holds back for a second before it.
        if (m_fault % 8 == 7)
            m_quietUntilMs = m_since.elapsed() + 2 * kFaultPeriodMs;
        NextFault();
    });

    // The start figures once the session has settled: pictures cached, players and sockets open.
    const qint64 warmUpMs = qBound(qint64(15000), qint64(seconds) * 100, qint64(120000));
    beat.start();
    probe.start();
    dealer.start();
    PumpFor(int(warmUpMs));
    const qint64 rssStart = ResidentKiB();
    const int handlesStart = OpenHandles();
    faults.start();
    PumpFor(int(seconds * 1000 - warmUpMs));
    faults.stop();
    m_house->Web()->SetFaults({});
    m_house->Audio()->SetFault(AudioFault::None);
    // The last fault's effects settle before the end figures.
    PumpFor(8000);
    const qint64 rssEnd = ResidentKiB();
    const int handlesEnd = OpenHandles();
    dealer.stop();
    probe.stop();

    const int pending = m_window->PendingConfirmations();
    m_window->Header().OnBidModeChange(&m_window->Header(), false);
    m_window->PostQuietClose();
    QVERIFY(PumpWait([this] { return !m_window->isVisible(); }, 30000));
    const JournalWriter& writer = m_window->Journal().Writer();
    const qint64 recordWrites = writer.Writes();
    const qint64 worstWriteUs = writer.WorstWriteUs();
    const qint64 recordMissed = writer.MissedCount();
    m_window.reset(); // the record's last entries are written as it goes
    JournalStore record(dir.filePath(QStringLiteral("data/journal.sqlite")));
    QVERIFY(record.OpenForReading());
    const JournalDay day = record.ReadDay(QDate::currentDate());
    int recordedSent = 0;
    for (const BidEntry& b : day.bids)
        recordedSent += b.outcome == 0 ? 1 : 0;

    // Nothing the client accepted was lost: every bid reported as sent reached its router, and
    // every lot the dealer won was answered exactly once ("C" or, at close, "N").
    const QList<RecordedLine> bids = m_house->Lanes()->Recorder().Bids();
    int reportedSent = 0;
    for (const QByteArray& line : m_house->Data().ReceivedLines())
        if (line.startsWith("RP:") && Field(line.mid(3), 5) == "0")
            ++reportedSent;
    int won = 0;
    int answeredOnce = 0;
    const QList<RecordedLine> answers = m_house->Lanes()->Recorder().Confirmations();
    for (int lane = 0; lane < kLanes; ++lane) {
        for (const LotResult& r : m_house->Lanes()->Engine(lane)->Results()) {
            if (!r.sold || r.winner != kMember)
                continue;
            ++won;
            int found = 0;
            for (const RecordedLine& a : answers)
                found += a.lane == lane && a.matchesWin && Field(a.payload, 1).toInt() == r.exhibit;
            answeredOnce += found == 1;
            if (found != 1)
                qWarning("lot %d of lane %d won at %d answered %d times", r.exhibit, lane, r.price, found);
        }
    }

    const double p50 = Percentile(lateness, 0.50) / 1000.0;
    const double p99 = Percentile(lateness, 0.99) / 1000.0;
    const double worst =
        lateness.isEmpty() ? 0 : *std::max_element(lateness.begin(), lateness.end()) / 1000.0;
    qInfo("soak %d s, %d fault periods", seconds, m_fault);
    qInfo("resident memory: start %.1f MiB, end %.1f MiB", rssStart / 1024.0, rssEnd / 1024.0);
    qInfo("open handles: start %d, end %d", handlesStart, handlesEnd);
    qInfo("event loop lateness on a %d ms beat: p50 %.2f ms, p99 %.2f ms, worst %.1f ms (%lld beats)",
          kProbeMs, p50, p99, worst, qint64(lateness.size()));
    qInfo("bids: pressed %d, reported sent %d, received %lld; lots won %d, answered exactly once %d "
          "(%d left open at close)",
          m_pressed, reportedSent, qint64(bids.size()), won, answeredOnce, pending);
    qInfo("dealer's record: %lld writes on its own thread, worst write %.2f ms, %lld entries missed; "
          "%d bids sent and %lld wins on record",
          recordWrites, worstWriteUs / 1000.0, recordMissed, recordedSent, qint64(day.wins.size()));

    QVERIFY(m_fault > 0);
    QCOMPARE(qint64(bids.size()), qint64(reportedSent));
    QCOMPARE(answeredOnce, won);
    QCOMPARE(recordMissed, qint64(0));
    QCOMPARE(recordedSent, reportedSent);
    QCOMPARE(int(day.wins.size()), won);
    // Flat: a few handles may come and go with the lanes' reconnections, memory within a margin
    // for caches that fill once (fonts, pictures, the house's own records).
    QVERIFY2(handlesEnd <= handlesStart + 8, "open handles grew");
    QVERIFY2(rssEnd <= rssStart + rssStart / 5 + 32 * 1024, "resident memory grew");
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
