/*
 * Tests the lane's download module against a local auction web server. Detail files and pictures
 * are queued with a delay, fetched, saved under the cache folder and reported through OnDetailDone
 * or OnPhotoDone with a status and a file name. For every test, init makes an empty temporary
 * cache and installs a manual clock, so item delays pass only when the test advances that clock.
 * Start then builds the server with the faults to inject, and the module. Injected faults and two
 * hand-made sockets exercise the single retry, the body limits, timeouts, cancelling, the lot on
 * the block overtaking stalled prefetches, and failures that leave nothing behind in the cache.
 */
#include "common/clock.h"
#include "lanes/fetchdm.h"
#include "lanes/lotrecord.h"
#include "session/codec/linecodec.h"
#include "tools/auction-house/web/auctionwebserver.h"

#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

using namespace qev;

namespace {

// One recorded completion. picture is true when it came through OnPhotoDone and false for
// OnDetailDone; kind is 1 for an exhibit card and 0 for a car photo, as QueueItem sends them.
struct Done {
    int lane;
    int kind;
    int site;
    int exhibit;
    int status;
    QString file;
    bool picture;
};

// Site 123 appears as "0123" in addresses and as "00123" in cache file names.
constexpr int kSite = 123;
// Milliseconds each QTRY waits, well above the 5000 ms slow answers and the retry delays, so a
// timeout means the awaited completion never came.
constexpr int kWait = 15000;
const QString kExt = QStringLiteral(".jpg");

// Addresses as the main window builds them from the site's base URLs.
QUrl DetailUrl(const QUrl& base, int site, int lane, int exhibit) {
    // The lane is written one-based: site 123, lane 0 and exhibit 45 resolve to
    // "0123/1/00045.html" under the base.
    return base.resolved(QUrl(QString::asprintf("%4.4d/%d/%5.5d.html", site, lane + 1, exhibit)));
}

QUrl ImageUrl(const QUrl& base, int site, const QString& folder, int exhibit) {
    // Site 123, folder "carphoto" and exhibit 45 give "0123/carphoto/0045.jpg"; the exhibit has
    // four digits here against five in detail addresses.
    return base.resolved(
        QUrl(QString::asprintf("%4.4d/", site) + folder + QString::asprintf("/%4.4d.jpg", exhibit)));
}

// "45" for a lot's detail file, "45c" and "45p" for its exhibit card and car photo.
QString Label(int exhibit, bool picture, int kind) {
    return QString::number(exhibit) + (!picture    ? QString()
                                       : kind == 1 ? QStringLiteral("c")
                                                   : QStringLiteral("p"));
}

QString Label(const QString& path) {
    // The number is the last path segment up to its first dot, so both "00045.html" and "0045.jpg"
    // give 45. "exhibitcard" is tested before "carphoto", and a path with neither is a detail
    // file.
    const int exhibit = path.section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0).toInt();
    if (path.contains(QLatin1String("exhibitcard")))
        return Label(exhibit, true, 1);
    return Label(exhibit, path.contains(QLatin1String("carphoto")), 0);
}

// Splits on single spaces only, so expected label lists are written as one space-separated string.
QStringList Words(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

QStringList Labels(const QList<Done>& done) {
    QStringList labels;
    for (const Done& d : done)
        labels.append(Label(d.exhibit, d.picture, d.kind));
    return labels;
}

QStringList Labels(const QList<AuctionWebServer::RequestRecord>& requests) {
    QStringList labels;
    for (const AuctionWebServer::RequestRecord& r : requests)
        labels.append(Label(r.path));
    return labels;
}

// A web server that takes requests and never answers them, until it hangs up on everyone.
struct SilentServer {
    // Only reads that start with "GET " add a label, using the path between the first two spaces.
    QStringList asked; // labels of the requests seen, in order
    QTcpServer listener;

    SilentServer() {
        // Takes any free local port; BaseUrl reads it back and callers check isListening.
        listener.listen(QHostAddress::LocalHost);
        QObject::connect(&listener, &QTcpServer::newConnection, &listener, [this] {
            // Drains every pending connection, since one newConnection signal may stand for
            // several.
            while (QTcpSocket* socket = listener.nextPendingConnection()) {
                // The socket is the handler's context object, so the handler goes with the socket.
                // Nothing is ever written back, so clients wait until their own timeout or HangUp.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    if (head.startsWith("GET "))
                        asked.append(Label(QString::fromLatin1(head.split(' ').value(1))));
                });
            }
        });
    }

    QUrl BaseUrl() const {
        QUrl url(QStringLiteral("http://127.0.0.1/"));
        url.setPort(listener.serverPort());
        return url;
    }

    // Requests fail at once from here on.
    void HangUp() {
        listener.close();
        // Sockets handed out by nextPendingConnection are children of the listener, which is how
        // findChildren reaches them for abort.
        for (QTcpSocket* socket : listener.findChildren<QTcpSocket*>())
            socket->abort();
    }
};

} // namespace

class TestFetchDm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fileNames_data();
    void fileNames();
    void downloadsDetail();
    void downloadsPicturesWithTheirAgent();
    void sameLotQueuedOnce();
    void cachedDetailNotFetchedAgain_data();
    void cachedDetailNotFetchedAgain();
    void notFoundRetriedOnceAfterDelay();
    void secondAttemptSucceeds();
    void cancelAllDuringRequest();
    void refusedBodies_data();
    void refusedBodies();
    void pictureBodiesThatDoNotDecode_data();
    void pictureBodiesThatDoNotDecode();
    void redirects_data();
    void redirects();
    void stalledServerFails();
    void connectionCutMidBody();
    void handlerMayDestroyModule();
    void ignoredRequests_data();
    void ignoredRequests();
    void lotOnTheBlockPassesStalledPrefetches_data();
    void lotOnTheBlockPassesStalledPrefetches();
    void lotOnTheBlockTakesItsTurn_data();
    void lotOnTheBlockTakesItsTurn();
    void cardBeforePhotoOfOneLot_data();
    void cardBeforePhotoOfOneLot();
    void unwritableCacheFails_data();
    void unwritableCacheFails();

private:
    // Must run before QueueItem, QueueLot or any use of m_fetch or m_server in a test; if the
    // server is not listening, the test stops there.
    void Start(AuctionWebConfig config = {});
    // A detail file, or a card (kind 1) or photo (kind 0); from the test server unless base is
    // given.
    void QueueItem(bool picture, int exhibit, int kind, const QUrl& base = {});
    // As the window queues a lot: its detail file, or its card then its photo.
    void QueueLot(bool pictures, int exhibit, const QUrl& base = {});
    // Completions in the order the callbacks fired.
    QList<Done> m_done;
    std::optional<QTemporaryDir> m_cache;
    std::optional<ManualClock> m_clock;
    // Makes m_clock the installed clock that item delays are counted on, for as long as it lives.
    // It is therefore built after m_clock and dropped before it.
    std::optional<ScopedClock> m_installed;
    std::unique_ptr<AuctionWebServer> m_server;
    std::unique_ptr<TFetchDm> m_fetch;
};

void TestFetchDm::init() {
    m_done.clear();
    // emplace replaces the previous test's directory, so each test starts with an empty cache.
    m_cache.emplace();
    QVERIFY(m_cache->isValid());
    m_clock.emplace();
    m_installed.emplace(*m_clock);
}

void TestFetchDm::cleanup() {
    // The module goes first, ahead of the server, clock and cache it fetches from and writes to.
    // The clock is uninstalled before it is destroyed, and the cache folder is removed last.
    m_fetch.reset();
    m_server.reset();
    m_installed.reset();
    m_clock.reset();
    m_cache.reset();
}

void TestFetchDm::Start(AuctionWebConfig config) {
    m_server = std::make_unique<AuctionWebServer>(std::move(config));
    QVERIFY(m_server->IsListening());
    // Built on the fresh cache folder. Lane 0 makes every cache file name start with 0, as
    // fileNames shows.
    m_fetch = std::make_unique<TFetchDm>(m_cache->path());
    m_fetch->SetLaneIndex(0);
    // Both callbacks only record; tests that need more replace them after Start.
    m_fetch->OnDetailDone = [this](TFetchDm*, int lane, int kind, int site, int exhibit, int status,
                                   const QString& file) {
        m_done.append({lane, kind, site, exhibit, status, file, false});
    };
    m_fetch->OnPhotoDone = [this](TFetchDm*, int lane, int kind, int site, int exhibit, int status,
                                  const QString& file) {
        m_done.append({lane, kind, site, exhibit, status, file, true});
    };
}

void TestFetchDm::QueueItem(bool picture, int exhibit, int kind, const QUrl& base) {
    if (!picture) {
        const QUrl detailBase = base.isEmpty() ? m_server->DetailBaseUrl() : base;
        // The last argument is the item's delay on the installed clock; 0 lets it start without
        // advancing the clock.
        QVERIFY(m_fetch->QueueDetail(kSite, exhibit, 0, DetailUrl(detailBase, kSite, 0, exhibit), 0));
        return;
    }
    const QString folder = kind == 1 ? QStringLiteral("exhibitcard") : QStringLiteral("carphoto");
    QVERIFY(m_fetch->QueuePhoto(
        kSite, exhibit, kind, kExt,
        ImageUrl(base.isEmpty() ? m_server->ImageBaseUrl() : base, kSite, folder, exhibit), 0));
}

void TestFetchDm::QueueLot(bool pictures, int exhibit, const QUrl& base) {
    // With pictures false the kind is ignored and this queues the detail file. With pictures true
    // it queues the card (kind 1) before the photo, the order the window uses.
    QueueItem(pictures, exhibit, 1, base);
    if (pictures)
        QueueItem(pictures, exhibit, 0, base);
}

void TestFetchDm::fileNames_data() {
    QTest::addColumn<int>("lane");
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("exhibit");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("picture");

    // A detail name is the lane digit, the site padded to five, the exhibit padded to five, then
    // 0: 0 + 00123 + 00045 + 0 = "000123000450". A picture name has the same first eleven digits,
    // then "-0" and the extension.
    QTest::newRow("lane A") << 0 << 123 << 45 << QStringLiteral(".jpg")
                            << QStringLiteral("shtmls/000123000450")
                            << QStringLiteral("imgs/00012300045-0.jpg");
    QTest::newRow("lane B") << 1 << 123 << 45 << QStringLiteral(".jpg")
                            << QStringLiteral("shtmls/100123000450")
                            << QStringLiteral("imgs/10012300045-0.jpg");
    // The widths are minimums: 1234567 and 7654321 are kept whole, giving sixteen digits for the
    // detail name.
    QTest::newRow("long numbers keep all digits")
        << 0 << 1234567 << 7654321 << QStringLiteral(".jpg") << QStringLiteral("shtmls/0123456776543210")
        << QStringLiteral("imgs/012345677654321-0.jpg");
    // An extension that holds path separators is not used, so the picture name gets no extension
    // and stays in imgs.
    QTest::newRow("path as extension dropped")
        << 0 << 1 << 2 << QStringLiteral("/../../x") << QStringLiteral("shtmls/000001000020")
        << QStringLiteral("imgs/00000100002-0");
}

void TestFetchDm::fileNames() {
    QFETCH(int, lane);
    QFETCH(int, site);
    QFETCH(int, exhibit);
    QFETCH(QString, extension);
    QFETCH(QString, detail);
    QFETCH(QString, picture);
    TFetchDm fetch(m_cache->path());
    fetch.SetLaneIndex(lane);
    QCOMPARE(fetch.DetailFileName(site, exhibit, 0), m_cache->filePath(detail));
    QCOMPARE(fetch.PhotoFileName(site, exhibit, extension, 0), m_cache->filePath(picture));
    // Constructing the module alone creates both cache subfolders.
    QVERIFY(QFileInfo(m_cache->filePath(QStringLiteral("shtmls"))).isDir());
    QVERIFY(QFileInfo(m_cache->filePath(QStringLiteral("imgs"))).isDir());
}

void TestFetchDm::downloadsDetail() {
    Start();
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    const Done& done = m_done.first();
    QCOMPARE(done.status, 200);
    QCOMPARE(done.site, kSite);
    QCOMPARE(done.exhibit, 45);
    QCOMPARE(done.file, m_fetch->DetailFileName(kSite, 45, 0));

    const TLotRecord record = TLotRecord::FromFile(done.file);
    QCOMPARE(record.ExhibitNumber(), 45);
    // The record holds the start price in thousands of yen: the catalogue's yen value divided by
    // 1000 as an integer.
    QCOMPARE(record.StartPrice(), m_server->Catalogue().Lot(45).startPriceYen / 1000);
    QCOMPARE(m_server->Requests().size(), 1);
    // Detail requests carry the user agent "Details" and this Accept header; pictures use
    // "Images", as the next test checks.
    QCOMPARE(m_server->Requests().first().userAgent, QByteArray("Details"));
    QCOMPARE(m_server->Requests().first().accept, QByteArray("image/png, image/jpeg, image/gif, */*"));
    QCOMPARE(m_fetch->PendingDetails(), 0);
}

void TestFetchDm::downloadsPicturesWithTheirAgent() {
    Start();
    const QString ext = QStringLiteral(".jpg");
    QVERIFY(m_fetch->QueuePhoto(
        kSite, 45, 1, ext, ImageUrl(m_server->ImageBaseUrl(), kSite, QStringLiteral("exhibitcard"), 45), 0));
    QVERIFY(m_fetch->QueuePhoto(
        kSite, 45, 0, ext, ImageUrl(m_server->ImageBaseUrl(), kSite, QStringLiteral("carphoto"), 45), 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 2, kWait);
    // One queue works in order: card first, then photo.
    QCOMPARE(m_done[0].kind, 1);
    QCOMPARE(m_done[1].kind, 0);
    for (const Done& done : m_done) {
        QCOMPARE(done.status, 200);
        QFile file(done.file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each saved file begins with the JPEG start-of-image bytes FF D8.
        QVERIFY(file.read(2) == QByteArray("\xFF\xD8"));
    }
    QVERIFY(m_fetch->IsPhotoCached(kSite, 45, ext, 0));
    // Card and photo are cached separately, told apart by the kind as the last argument.
    QVERIFY(m_fetch->IsPhotoCached(kSite, 45, ext, 1));
    QCOMPARE(m_server->Requests().last().userAgent, QByteArray("Images"));
}

void TestFetchDm::sameLotQueuedOnce() {
    Start();
    const QUrl url = DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45);
    m_clock->advance(0);
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, url, 1000));
    // The repeat returns true but is not queued again: two pending items means 45 once plus 46.
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, url, 1000));
    QVERIFY(m_fetch->QueueDetail(kSite, 46, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 46), 0));
    QCOMPARE(m_fetch->PendingDetails(), 2);
    // Passes 45's 1000 ms delay. 46, though queued with no delay, still completes after 45.
    m_clock->advance(1000);
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 2, kWait);
    QCOMPARE(m_done[0].exhibit, 45);
    QCOMPARE(m_done[1].exhibit, 46);
    // Number of requests whose path contains this text.
    QCOMPARE(m_server->RequestCount(QStringLiteral("/00045.html")), 1);
}

void TestFetchDm::cachedDetailNotFetchedAgain_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("cached");
    // A cached file counts when it holds a non-empty ExhNum line, scrambled with LineScramble or
    // plain. REAL_EXHIBIT_NO alone, an empty ExhNum or an empty file do not count.
    QTest::newRow("scrambled with mark") << LineScramble("REAL_EXHIBIT_NO=45\r\nExhNum=45\r\n") << true;
    QTest::newRow("plain with mark") << QByteArray("ExhNum=45\r\n") << true;
    QTest::newRow("scrambled without mark") << LineScramble("REAL_EXHIBIT_NO=45\r\n") << false;
    QTest::newRow("empty mark") << LineScramble("ExhNum=\r\n") << false;
    QTest::newRow("empty file") << QByteArray() << false;
}

void TestFetchDm::cachedDetailNotFetchedAgain() {
    QFETCH(QByteArray, content);
    QFETCH(bool, cached);
    Start();
    QFile file(m_fetch->DetailFileName(kSite, 45, 0));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(m_fetch->IsDetailCached(kSite, 45, 0), cached);
    // QueueDetail returns false, and asks for nothing, when the file is already cached.
    QCOMPARE(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0),
             !cached);
    if (!cached) {
        QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
        // The downloaded file passes the same check, so queueing it again is refused.
        QVERIFY(m_fetch->IsDetailCached(kSite, 45, 0));
        QVERIFY(!m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    }
    QCOMPARE(m_server->Requests().size(), cached ? 0 : 1);
}

void TestFetchDm::notFoundRetriedOnceAfterDelay() {
    AuctionWebConfig config;
    // A count of -1 makes every answer for that path a 404.
    config.faults = {{WebFault::NotFound, QStringLiteral("/00045.html"), -1}};
    Start(config);
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 500));
    QVERIFY(m_fetch->QueueDetail(kSite, 46, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 46), 500));
    // Brings the clock to both items' 500 ms delay, so 45's first attempt goes out.
    m_clock->advance(500);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->RequestCount(QStringLiteral("/00045.html")), 1, kWait);

    // The retry waits for the item's delay on the installed clock.
    QTest::qWait(400);
    // 400 ms of real time passed with the clock held: still one request and no callback, because
    // the first 404 is not reported.
    QCOMPARE(m_server->RequestCount(QStringLiteral("/00045.html")), 1);
    QVERIFY(m_done.isEmpty());
    // Another 500 ms on the clock starts the retry. Its 404 is then reported, and no file is
    // written.
    m_clock->advance(500);
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    QCOMPARE(m_done[0].exhibit, 45);
    QCOMPARE(m_done[0].status, 404);
    QCOMPARE(m_server->RequestCount(QStringLiteral("/00045.html")), 2);
    QVERIFY(!QFileInfo::exists(m_done[0].file));

    // The next item became current with its own delay.
    m_clock->advance(500);
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 2, kWait);
    QCOMPARE(m_done[1].exhibit, 46);
    QCOMPARE(m_done[1].status, 200);
}

void TestFetchDm::secondAttemptSucceeds() {
    AuctionWebConfig config;
    // An empty path matches any request; a count of 1 makes only the first answer a 404.
    config.faults = {{WebFault::NotFound, QString(), 1}};
    Start(config);
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    QCOMPARE(m_done[0].status, 200);
    // The first 404 was retried without a callback, so two requests give a single completion with
    // status 200.
    QCOMPARE(m_server->Requests().size(), 2);
    QVERIFY(m_fetch->IsDetailCached(kSite, 45, 0));
}

void TestFetchDm::cancelAllDuringRequest() {
    AuctionWebConfig config;
    config.slowMs = 1500;
    // Only 45's detail is slow; its 1500 ms keep the request open when CancelAll runs.
    config.faults = {{WebFault::Slow, QStringLiteral("/00045.html"), -1}};
    Start(config);
    const QString ext = QStringLiteral(".jpg");
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    QVERIFY(m_fetch->QueueDetail(kSite, 46, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 46), 0));
    QVERIFY(m_fetch->QueuePhoto(
        kSite, 45, 0, ext, ImageUrl(m_server->ImageBaseUrl(), kSite, QStringLiteral("carphoto"), 45), 5000));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->RequestCount(QStringLiteral("/00045.html")), 1, kWait);

    m_fetch->CancelAll();
    QCOMPARE(m_fetch->PendingDetails(), 0);
    QCOMPARE(m_fetch->PendingPhotos(), 0);
    // The clock moves past the photo's delay and real time past the 1500 ms answer. Everything was
    // cancelled, so no callback comes, 45's answer is not saved, and 46 is never asked for.
    m_clock->advance(10000);
    QTest::qWait(2000); // past the slow answer
    QVERIFY(m_done.isEmpty());
    QVERIFY(!QFileInfo::exists(m_fetch->DetailFileName(kSite, 45, 0)));
    QCOMPARE(m_server->RequestCount(QStringLiteral("/00046.html")), 0);

    // The module keeps working after a cancel.
    QVERIFY(m_fetch->QueueDetail(kSite, 46, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 46), 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    QCOMPARE(m_done[0].exhibit, 46);
    QCOMPARE(m_done[0].status, 200);
}

void TestFetchDm::refusedBodies_data() {
    QTest::addColumn<bool>("detail");
    QTest::addColumn<qint64>("bytes");
    // One byte over each limit; the Oversized fault sends a body of this size on every answer.
    QTest::newRow("detail over 1 MiB") << true << qint64(TFetchDm::MaxDetailBytes + 1);
    QTest::newRow("picture over 16 MiB") << false << qint64(TFetchDm::MaxPhotoBytes + 1);
}

void TestFetchDm::refusedBodies() {
    QFETCH(bool, detail);
    QFETCH(qint64, bytes);
    AuctionWebConfig config;
    config.oversizeBytes = bytes;
    config.faults = {{WebFault::Oversized, QString(), -1}};
    Start(config);
    if (detail)
        QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    else
        QVERIFY(m_fetch->QueuePhoto(kSite, 45, 0, QStringLiteral(".jpg"),
                                    ImageUrl(m_server->ImageBaseUrl(), kSite, QStringLiteral("carphoto"), 45),
                                    0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    // A body over the limit ends as no answer with no file kept; two requests show it was asked
    // for once more first.
    QCOMPARE(m_done[0].status, TFetchDm::StatusNoAnswer);
    QVERIFY(!QFileInfo::exists(m_done[0].file));
    QCOMPARE(m_server->Requests().size(), 2);
}

void TestFetchDm::pictureBodiesThatDoNotDecode_data() {
    QTest::addColumn<int>("mode");  // WebFault
    QTest::addColumn<int>("times"); // answers that carry it
    QTest::addColumn<bool>("cached");
    // -1 puts the fault on every answer, so both attempts fail; 1 puts it only on the first, so
    // the retry gets a real JPEG.
    QTest::newRow("a page instead of the picture, twice") << int(WebFault::NotJpeg) << -1 << false;
    QTest::newRow("picture cut short, twice") << int(WebFault::Truncated) << -1 << false;
    QTest::newRow("a page once, then the picture") << int(WebFault::NotJpeg) << 1 << true;
}

void TestFetchDm::pictureBodiesThatDoNotDecode() {
    QFETCH(int, mode);
    QFETCH(int, times);
    QFETCH(bool, cached);
    AuctionWebConfig config;
    config.faults = {{WebFault(mode), QString(), times}};
    Start(config);
    QVERIFY(m_fetch->QueuePhoto(
        kSite, 45, 0, kExt, ImageUrl(m_server->ImageBaseUrl(), kSite, QStringLiteral("carphoto"), 45), 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    // Asked again once; what never decodes is not kept, so the next lot announcement asks anew.
    QCOMPARE(m_server->Requests().size(), 2);
    // Only a picture that decodes is reported with status 200 and kept in the cache.
    QCOMPARE(m_done[0].status == 200, cached);
    QCOMPARE(m_fetch->IsPhotoCached(kSite, 45, kExt, 0), cached);
}

void TestFetchDm::redirects_data() {
    QTest::addColumn<int>("hops");
    QTest::addColumn<bool>("arrives");
    // hops + 1 redirections in all: the lot file, the hops, then back to the file.
    QTest::newRow("four redirections") << 3 << true;
    QTest::newRow("five redirections") << 4 << true;
    // Up to five redirections are followed; the sixth fails the item and leaves nothing cached.
    QTest::newRow("six redirections") << 5 << false;
}

void TestFetchDm::redirects() {
    QFETCH(int, hops);
    QFETCH(bool, arrives);
    AuctionWebConfig config;
    config.redirectHops = hops;
    config.faults = {{WebFault::RedirectChain, QString(), -1}};
    Start(config);
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    QCOMPARE(m_done[0].status == 200, arrives);
    QCOMPARE(m_fetch->IsDetailCached(kSite, 45, 0), arrives);
}

void TestFetchDm::stalledServerFails() {
    AuctionWebConfig config;
    config.slowMs = 5000;
    // The first two answers each take 5000 ms, far beyond the 300 ms transfer timeout set below,
    // so both attempts time out.
    config.faults = {{WebFault::Slow, QString(), 2}};
    Start(config);
    m_fetch->SetTransferTimeoutMs(300);
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    QCOMPARE(m_done[0].status, TFetchDm::StatusNoAnswer);
    QCOMPARE(m_server->Requests().size(), 2);
}

void TestFetchDm::connectionCutMidBody() {
    // A peer that promises 1000 bytes, sends 10 and hangs up: nothing may be cached.
    QTcpServer peer;
    QVERIFY(peer.listen(QHostAddress::LocalHost));
    int connections = 0;
    // Captures peer and connections by reference, which is fine because both outlive the wait in
    // this function.
    connect(&peer, &QTcpServer::newConnection, this, [&] {
        while (QTcpSocket* socket = peer.nextPendingConnection()) {
            ++connections;
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                // Sends headers and a 10-byte body against the 1000 promised, then closes the
                // connection.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
                socket->disconnectFromHost();
            });
        }
    });
    Start();
    // Written by hand in DetailUrl's form, but pointing at the peer instead of the auction server.
    QUrl url(QStringLiteral("http://127.0.0.1/0123/1/00045.html"));
    url.setPort(peer.serverPort());
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, url, 0));
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    QCOMPARE(m_done[0].status, TFetchDm::StatusNoAnswer);
    QVERIFY(!QFileInfo::exists(m_done[0].file));
    // Two connections: the cut transfer was tried once more before failing, and no partial file
    // remains.
    QCOMPARE(connections, 2);
}

void TestFetchDm::handlerMayDestroyModule() {
    Start();
    bool fired = false;
    // Replaces the recording callback: the first completion destroys the module from inside its
    // own callback while 46 is still queued.
    m_fetch->OnDetailDone = [this, &fired](TFetchDm*, int, int, int, int, int, const QString&) {
        fired = true;
        m_fetch.reset();
    };
    QVERIFY(m_fetch->QueueDetail(kSite, 45, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 45), 0));
    QVERIFY(m_fetch->QueueDetail(kSite, 46, 0, DetailUrl(m_server->DetailBaseUrl(), kSite, 0, 46), 0));
    QTRY_VERIFY_WITH_TIMEOUT(fired, kWait);
    QVERIFY(!m_fetch);
    // Lets events still queued for the destroyed module run before the test ends.
    QTest::qWait(300);
}

void TestFetchDm::ignoredRequests_data() {
    QTest::addColumn<int>("site");
    QTest::addColumn<int>("exhibit");
    QTest::addColumn<QUrl>("address");
    // None of these rows is contacted: port 1 addresses are paired with site 0 or lot 0, and the
    // other rows carry a file: address or no address at all.
    QTest::newRow("no site") << 0 << 45 << QUrl(QStringLiteral("http://127.0.0.1:1/x"));
    QTest::newRow("no lot") << kSite << 0 << QUrl(QStringLiteral("http://127.0.0.1:1/x"));
    QTest::newRow("local file") << kSite << 45 << QUrl(QStringLiteral("file:///etc/passwd"));
    QTest::newRow("no address") << kSite << 45 << QUrl();
}

void TestFetchDm::ignoredRequests() {
    QFETCH(int, site);
    QFETCH(int, exhibit);
    QFETCH(QUrl, address);
    Start();
    // Both calls return true, yet the pending counts show nothing was queued.
    QVERIFY(m_fetch->QueueDetail(site, exhibit, 0, address, 0));
    QVERIFY(m_fetch->QueuePhoto(site, exhibit, 0, QStringLiteral(".jpg"), address, 0));
    QCOMPARE(m_fetch->PendingDetails(), 0);
    QCOMPARE(m_fetch->PendingPhotos(), 0);
}

void TestFetchDm::lotOnTheBlockPassesStalledPrefetches_data() {
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QStringList>("silentAsked");
    QTest::addColumn<QStringList>("done");
    // One prefetch at a time, each tried twice; the lot on the block needs no free place.
    QTest::newRow("detail files") << false << Words("50 50 51 51") << Words("45 50 51");
    // With pictures, QueueItem's kind 1 makes 50 and 51 exhibit cards; lot 45's card and photo
    // both finish before either stalled card fails.
    QTest::newRow("pictures") << true << Words("50c 50c 51c 51c") << Words("45c 45p 50c 51c");
}

void TestFetchDm::lotOnTheBlockPassesStalledPrefetches() {
    QFETCH(bool, pictures);
    QFETCH(QStringList, silentAsked);
    QFETCH(QStringList, done);
    Start();
    m_server->CardJpeg(45); // drawn before, so the lot on the block is answered at once
    m_server->PhotoJpeg(45);
    SilentServer silent;
    QVERIFY(silent.listener.isListening());
    // One second per attempt on the silent server, so each stalled prefetch gives up after two
    // attempts, well within kWait.
    m_fetch->SetTransferTimeoutMs(1000);
    QueueItem(pictures, 50, 1, silent.BaseUrl());
    QueueItem(pictures, 51, 1, silent.BaseUrl());
    // Set before lot 45 is queued, so its items are sent at once even though 50 holds the prefetch
    // place.
    m_fetch->SetPriorityLot(kSite, 45);
    QueueLot(pictures, 45);

    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), done.size(), kWait);
    QCOMPARE(Labels(m_done), done);
    QCOMPARE(silent.asked, silentAsked);
    for (const Done& d : m_done)
        QCOMPARE(d.status, d.exhibit == 45 ? 200 : TFetchDm::StatusNoAnswer);
}

void TestFetchDm::lotOnTheBlockTakesItsTurn_data() {
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QStringList>("blockAsked");
    QTest::addColumn<QStringList>("allAsked");
    QTest::newRow("detail files") << false << Words("43") << Words("43 41 42");
    // Before the priority, nothing reaches the test server. After it, only lot 43 (its card and
    // photo in the pictures row) is asked for. After HangUp, 41 and 42 follow in queue order.
    QTest::newRow("pictures") << true << Words("43c 43p") << Words("43c 43p 41c 41p 42c 42p");
}

void TestFetchDm::lotOnTheBlockTakesItsTurn() {
    QFETCH(bool, pictures);
    QFETCH(QStringList, blockAsked);
    QFETCH(QStringList, allAsked);
    Start();
    // A prefetch that never ends holds the place of the other lots.
    SilentServer silent;
    QVERIFY(silent.listener.isListening());
    QueueItem(pictures, 50, 1, silent.BaseUrl());
    for (int lot : {41, 42, 43})
        QueueLot(pictures, lot);
    // 50's request has reached the silent server, so the stalled prefetch is running.
    QTRY_COMPARE_WITH_TIMEOUT(silent.asked.size(), 1, kWait);
    // The three lots queued on the test server are all held behind it.
    QVERIFY(m_server->Requests().isEmpty());

    // Lot 43 comes on the block while everything waits: it goes ahead of the lots queued before.
    m_fetch->SetPriorityLot(kSite, 43);
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), blockAsked.size(), kWait);
    QCOMPARE(Labels(m_server->Requests()), blockAsked);

    // The prefetch keeps running until it fails; then the rest go first in first out.
    silent.HangUp();
    // One more completion than requests: 50's own failure, which is reported right after the
    // priority lot's items and before 41.
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), allAsked.size() + 1, kWait);
    QCOMPARE(Labels(m_server->Requests()), allAsked);
    QCOMPARE(m_done[blockAsked.size()].exhibit, 50);
    QCOMPARE(m_done[blockAsked.size()].status, TFetchDm::StatusNoAnswer);
}

void TestFetchDm::cardBeforePhotoOfOneLot_data() {
    QTest::addColumn<bool>("onBlockFirst");
    QTest::newRow("lot on the block when queued") << true;
    QTest::newRow("lot comes on the block while its card runs") << false;
}

void TestFetchDm::cardBeforePhotoOfOneLot() {
    QFETCH(bool, onBlockFirst);
    // A slow card leaves the second place free the whole time: only the lot's order keeps the
    // photo back.
    AuctionWebConfig config;
    config.slowMs = 1500;
    // The fault matches any path containing "exhibitcard", so only the card is slowed.
    config.faults = {{WebFault::Slow, QStringLiteral("exhibitcard"), -1}};
    Start(config);
    // Count of carphoto requests at the moment the card's completion arrives; it stays -1 until
    // then.
    int photoAskedAtCardDone = -1;
    m_fetch->OnPhotoDone = [this, &photoAskedAtCardDone](TFetchDm*, int lane, int kind, int site, int exhibit,
                                                         int status, const QString& file) {
        if (kind == 1)
            photoAskedAtCardDone = m_server->RequestCount(QStringLiteral("carphoto"));
        m_done.append({lane, kind, site, exhibit, status, file, true});
    };
    if (onBlockFirst)
        m_fetch->SetPriorityLot(kSite, 45);
    QueueLot(true, 45);
    if (!onBlockFirst) {
        // Waits until the card request is on the wire, then makes the lot the priority
        // mid-transfer.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->RequestCount(QStringLiteral("exhibitcard")), 1, kWait);
        m_fetch->SetPriorityLot(kSite, 45);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 2, kWait);
    QCOMPARE(Labels(m_done), Words("45c 45p"));
    // No photo request had been made when the card finished, in both rows.
    QCOMPARE(photoAskedAtCardDone, 0);
    QCOMPARE(m_done[0].status, 200);
    QCOMPARE(m_done[1].status, 200);
}

void TestFetchDm::unwritableCacheFails_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("folderIsFile");
    // Permission bits do not stop root, so the names themselves are taken.
    QTest::newRow("detail folder is a file") << false << true;
    QTest::newRow("detail file name is a folder") << false << false;
    QTest::newRow("picture folder is a file") << true << true;
    QTest::newRow("picture file name is a folder") << true << false;
}

void TestFetchDm::unwritableCacheFails() {
    QFETCH(bool, picture);
    QFETCH(bool, folderIsFile);
    Start();
    const QString target =
        picture ? m_fetch->PhotoFileName(kSite, 45, kExt, 0) : m_fetch->DetailFileName(kSite, 45, 0);
    const QString folder = QFileInfo(target).path();
    if (folderIsFile) {
        // Removes the folder the module made and puts a file of the same name in its place;
        // opening the blocker write-only creates it.
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        // Makes a directory at the exact file path, so no file can be written there.
        QVERIFY(QDir().mkpath(target));
    }
    QueueItem(picture, 45, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_done.size(), 1, kWait);
    QCOMPARE(m_done[0].status, TFetchDm::StatusNoAnswer);
    // A failed write is retried once like a failed transfer: two requests, then StatusNoAnswer.
    QCOMPARE(m_server->Requests().size(), 2);

    // Nothing written aside is left behind.
    QStringList files;
    // Lists every file in all subfolders, hidden and system ones included; directories are not
    // listed.
    QDirIterator it(m_cache->path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    if (folderIsFile)
        files.removeOne(folder);
    QCOMPARE(files, QStringList());
}

QTEST_MAIN(TestFetchDm)
#include "tst_fetchdm.moc"
