/*
 * Tests an in-process auction web server end to end: each test gets a fresh server, fetches pages,
 * detail files and pictures over HTTP through the blocking Get helper, and compares what comes
 * back with the server's own catalogue. Detail files are unscrambled and parsed as lot records,
 * and pictures are decoded as JPEGs. Faults injected into the server are checked to affect a
 * single request. The last test drives TFetchDm against the server into a temporary cache and
 * loads the cached pictures into image slots, counting that each file was requested once.
 */
#include "common/clock.h"
#include "lanes/fetchdm.h"
#include "lanes/jpegdecoder.h"
#include "lanes/lotimageloader.h"
#include "lanes/lotrecord.h"
#include "session/codec/linecodec.h"
#include "tools/auction-house/catalogue/carcatalogue.h"
#include "tools/auction-house/web/auctionwebserver.h"
#include "tools/auction-house/web/carphotopainter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>
#include <cctype>
#include <memory>

using namespace qev;

namespace {

// Result of one GET; when the reply does not finish within kWait, status stays 0 and both byte
// arrays stay empty, so the test's status check fails instead of hanging.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

// Milliseconds allowed for one reply, and for the whole cache download in
// announcedLotLandsInCache.
constexpr int kWait = 15000;

// Lot records carry Shift-JIS text (the windows-31j code page); decoding it lets the fields be
// compared with the catalogue's QStrings.
QString FromSjis(const QByteArray& bytes) {
    QStringDecoder decoder("windows-31j");
    return decoder.decode(bytes);
}

// Lane is counted from 1 in the path, site is padded to four digits and exhibit to five: site 123,
// lane 0, exhibit 45 gives "0123/1/00045.html", resolved against base.
QUrl DetailUrl(const QUrl& base, int site, int lane, int exhibit) {
    return base.resolved(QUrl(QString::asprintf("%4.4d/%d/%5.5d.html", site, lane + 1, exhibit)));
}

// Site 123, folder "carphoto", exhibit 45 gives "0123/carphoto/0045.jpg"; %4.4d is only a minimum
// width, so exhibit 2501 stays four digits and larger numbers get more.
QUrl ImageUrl(const QUrl& base, int site, const QString& folder, int exhibit) {
    return base.resolved(
        QUrl(QString::asprintf("%4.4d/", site) + folder + QString::asprintf("/%4.4d.jpg", exhibit)));
}

} // namespace

// init and cleanup run around every test function and every data row, so no server state carries
// from one to the next.
class TestAuctionWeb : public QObject {
    Q_OBJECT
private slots:
    // A new server per test and row keeps answers and faults set by earlier tests away; it must be
    // listening before any request is sent.
    void init();
    void cleanup();
    void pages_data();
    void pages();
    void buildCheckAnswerConfigurable();
    void detailFileIsCatalogueLot_data();
    void detailFileIsCatalogueLot();
    void catalogueIsDeterministic();
    void picturesAreRealJpegs();
    void photoFollowsLotColour();
    void faults_data();
    void faults();
    void announcedLotLandsInCache();

private:
    Answer Get(const QUrl& url);
    std::unique_ptr<AuctionWebServer> m_server;
    // One network manager for the whole test object; it outlives every server it talks to.
    QNetworkAccessManager m_http;
};

void TestAuctionWeb::init() {
    m_server = std::make_unique<AuctionWebServer>(AuctionWebConfig{});
    QVERIFY(m_server->IsListening());
}

void TestAuctionWeb::cleanup() {
    m_server.reset();
}

// Redirects are left unfollowed so the faults test sees the 302 itself. The reply is owned by the
// unique_ptr and deleted when Get returns. On timeout a default Answer comes back.
Answer TestAuctionWeb::Get(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(m_http.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(kWait))
        return {};
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return answer;
}

// Each row gives a path, the expected status and a text the body must contain; an empty text
// matches any body, because every string contains the empty string.
void TestAuctionWeb::pages_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contains");
    QTest::newRow("login notice") << QStringLiteral("/qevreal/loginMSG.html") << 200
                                  << QStringLiteral("お知らせ");
    QTest::newRow("download page") << QStringLiteral("/setup/") << 200 << QStringLiteral("ダウンロード");
    QTest::newRow("build check") << QStringLiteral("/checkbuild.php") << 200 << QStringLiteral("1,0");
    QTest::newRow("unknown page") << QStringLiteral("/nothing.html") << 404 << QString();
    // The error rows cover a detail name that is not digits, one without ".html", lot 0, an
    // unknown picture folder and a number too long for an int.
    QTest::newRow("detail with letters")
        << QStringLiteral("/qevreal/shtml/0123/1/abc.html") << 404 << QString();
    QTest::newRow("detail without suffix")
        << QStringLiteral("/qevreal/shtml/0123/1/00045") << 404 << QString();
    QTest::newRow("detail of lot 0") << QStringLiteral("/qevreal/shtml/0123/1/00000.html") << 404
                                     << QString();
    QTest::newRow("unknown picture folder")
        << QStringLiteral("/qevreal/img/0123/other/0045.jpg") << 404 << QString();
    QTest::newRow("huge number") << QStringLiteral("/qevreal/img/0123/carphoto/99999999999.jpg") << 404
                                 << QString();
}

void TestAuctionWeb::pages() {
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, contains);
    // Only the path changes; scheme, host and port stay those of the server's base URL.
    QUrl url = m_server->BaseUrl();
    url.setPath(path);
    const Answer answer = Get(url);
    QCOMPARE(answer.status, status);
    // These pages are read as UTF-8, unlike detail files, which are Shift-JIS.
    QVERIFY(QString::fromUtf8(answer.body).contains(contains));
}

void TestAuctionWeb::buildCheckAnswerConfigurable() {
    QUrl url = m_server->BaseUrl();
    url.setPath(QStringLiteral("/checkbuild.php"));
    // The answer is served exactly as set, CR LF included; an empty answer still gives status 200
    // with an empty body, not 404.
    m_server->SetBuildCheckAnswer("120,1\r\n");
    QCOMPARE(Get(url).body, QByteArray("120,1\r\n"));
    m_server->SetBuildCheckAnswer("");
    const Answer empty = Get(url);
    QCOMPARE(empty.status, 200);
    QCOMPARE(empty.body, QByteArray());
}

// 99999 is the largest exhibit the five-digit detail name can carry.
void TestAuctionWeb::detailFileIsCatalogueLot_data() {
    QTest::addColumn<int>("exhibit");
    QTest::newRow("first") << 1;
    QTest::newRow("middle") << 45;
    QTest::newRow("lane B") << 2501;
    QTest::newRow("five digits") << 99999;
}

void TestAuctionWeb::detailFileIsCatalogueLot() {
    QFETCH(int, exhibit);
    // Every row asks site 123 at lane 0 (path segment "1").
    const Answer answer = Get(DetailUrl(m_server->DetailBaseUrl(), 123, 0, exhibit));
    QCOMPARE(answer.status, 200);
    // The file is one scrambled text: Base64 characters only, no plain name=value lines.
    for (const char c : answer.body)
        QVERIFY(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=');
    QVERIFY(LineUnscramble(answer.body).contains("ExhNum="));

    // The parsed record is compared field by field with the catalogue lot for the same exhibit.
    const CatalogueLot lot = m_server->Catalogue().Lot(exhibit);
    const TLotRecord record = TLotRecord::FromScrambled(answer.body);
    QCOMPARE(record.ExhibitNumber(), exhibit);
    QCOMPARE(record.Value("ExhNum"), QByteArray::number(exhibit));
    // Records hold the start price in thousands of yen, by integer division: a 350000-yen lot
    // reads 350.
    QCOMPARE(record.StartPrice(), lot.startPriceYen / 1000);
    // The car line is model year, "年", a space, then car name.
    QCOMPARE(FromSjis(record.CarLine()), lot.modelYear + QStringLiteral("年 ") + lot.carName);
    QCOMPARE(FromSjis(record.Value("REAL_HYOKA")), lot.overallGrade);
    QCOMPARE(FromSjis(record.Value("REAL_GAISO")), lot.exteriorGrade);
    QCOMPARE(FromSjis(record.Value("REAL_NAISO")), lot.interiorGrade);
    QCOMPARE(FromSjis(record.ExhibitorCode()), lot.exhibitorCode);
    QCOMPARE(record.BidLocked(), lot.bidLocked);
    QCOMPARE(FromSjis(record.Correction()),
             QString(lot.correction).replace(QStringLiteral("　"), QStringLiteral("  ")).trimmed());
}

// Two catalogues built with seed 7 must agree lot by lot over exhibits 1 to 200, while seed 8 must
// give a different car name for more than 100 of those 200.
void TestAuctionWeb::catalogueIsDeterministic() {
    const CarCatalogue a(7);
    const CarCatalogue b(7);
    const CarCatalogue other(8);
    int differing = 0;
    for (int exhibit = 1; exhibit <= 200; ++exhibit) {
        const CatalogueLot x = a.Lot(exhibit);
        const CatalogueLot y = b.Lot(exhibit);
        QCOMPARE(x.carName, y.carName);
        QCOMPARE(x.startPriceYen, y.startPriceYen);
        QCOMPARE(x.colour, y.colour);
        QCOMPARE(x.damages.size(), y.damages.size());
        // Prices are at least 10000 yen and in whole thousands, so the record's thousands figure
        // loses nothing.
        QVERIFY(x.startPriceYen >= 10000 && x.startPriceYen % 1000 == 0);
        QVERIFY(!x.carName.isEmpty() && !x.modelYear.isEmpty() && !x.overallGrade.isEmpty());
        // Everything must survive the trip through Shift-JIS.
        QStringEncoder sjis("windows-31j");
        // A character with no Shift-JIS form would come back altered and fail the comparison.
        QCOMPARE(FromSjis(sjis.encode(x.carName + x.correction + x.colourName)),
                 x.carName + x.correction + x.colourName);
        differing += other.Lot(exhibit).carName != x.carName ? 1 : 0;
    }
    QVERIFY(differing > 100);
    // No exhibit in lane 1's first 500 lots may appear in lane 0's first 500.
    const QList<int> laneA = a.RunningOrder(0, 500);
    const QList<int> laneB = a.RunningOrder(1, 500);
    for (int exhibit : laneB)
        QVERIFY(!laneA.contains(exhibit));
}

// The car photo must decode at 640x480 and the exhibit card at 512x512; lot 46 gives different
// bytes from lot 45, and asking for lot 45 again gives the same bytes.
void TestAuctionWeb::picturesAreRealJpegs() {
    const TJpegDecoder decoder;
    const Answer photo = Get(ImageUrl(m_server->ImageBaseUrl(), 123, QStringLiteral("carphoto"), 45));
    const Answer card = Get(ImageUrl(m_server->ImageBaseUrl(), 123, QStringLiteral("exhibitcard"), 45));
    QCOMPARE(photo.status, 200);
    QCOMPARE(photo.contentType, QByteArray("image/jpeg"));
    QCOMPARE(decoder.Decode(photo.body, {}).size(), QSize(640, 480));
    QCOMPARE(card.status, 200);
    QCOMPARE(decoder.Decode(card.body, {}).size(), QSize(512, 512));
    const Answer otherPhoto = Get(ImageUrl(m_server->ImageBaseUrl(), 123, QStringLiteral("carphoto"), 46));
    QVERIFY(otherPhoto.body != photo.body);
    // The same lot gives the same picture every time.
    QCOMPARE(Get(ImageUrl(m_server->ImageBaseUrl(), 123, QStringLiteral("carphoto"), 45)).body, photo.body);
}

void TestAuctionWeb::photoFollowsLotColour() {
    // Pixels of the body's colour outnumber those of the other colour by far.
    auto redOverBlue = [](const QImage& image) {
        int score = 0;
        for (int y = 200; y < 400; y += 4) {
            for (int x = 100; x < 540; x += 4) {
                const QColor c = image.pixelColor(x, y);
                score += (c.red() > 120 && c.blue() < 80) ? 1 : 0;
                score -= (c.blue() > 120 && c.red() < 80) ? 1 : 0;
            }
        }
        return score;
    };
    // The lot is a copy, so setting its colour leaves the catalogue unchanged.
    CatalogueLot lot = m_server->Catalogue().Lot(45);
    lot.colour = QColor(200, 20, 20);
    const int red = redOverBlue(CarPhotoPainter::Paint(lot));
    lot.colour = QColor(20, 20, 200);
    const int blue = redOverBlue(CarPhotoPainter::Paint(lot));
    QVERIFY2(red > 500, qPrintable(QString::number(red)));
    QVERIFY2(blue < -500, qPrintable(QString::number(blue)));
}

// Columns: fault kind, status of the first request, and whether that first body decodes. Truncated
// and NotJpeg still answer 200 with a body that does not decode; the 302 is visible only because
// Get does not follow redirects.
void TestAuctionWeb::faults_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("decodes");
    QTest::newRow("none") << int(WebFault::None) << 200 << true;
    QTest::newRow("not found") << int(WebFault::NotFound) << 404 << false;
    QTest::newRow("truncated") << int(WebFault::Truncated) << 200 << false;
    QTest::newRow("not a jpeg") << int(WebFault::NotJpeg) << 200 << false;
    QTest::newRow("redirected") << int(WebFault::RedirectChain) << 302 << false;
}

void TestAuctionWeb::faults() {
    QFETCH(int, fault);
    QFETCH(int, status);
    QFETCH(bool, decodes);
    // One rule: the fault kind, a path fragment that matches picture 45 in carphoto, and the count
    // 1; the second request to the same URL must then come back as 200 with a decodable JPEG.
    m_server->SetFaults({{WebFault(fault), QStringLiteral("/carphoto/0045"), 1}});
    const QUrl url = ImageUrl(m_server->ImageBaseUrl(), 123, QStringLiteral("carphoto"), 45);
    const Answer first = Get(url);
    QCOMPARE(first.status, status);
    QCOMPARE(!TJpegDecoder().Decode(first.body, {}).isNull(), decodes);
    // The fault was for one request only.
    const Answer second = Get(url);
    QCOMPARE(second.status, 200);
    QVERIFY(!TJpegDecoder().Decode(second.body, {}).isNull());
}

// Queues the detail file and both pictures for the first three lots of lane 0, waits for three
// details and six pictures with status 200, reads each cached detail back as a record, and loads
// both pictures into the lane's image slot.
void TestAuctionWeb::announcedLotLandsInCache() {
    ManualClock clock;
    ScopedClock installed(clock);
    QTemporaryDir cache;
    const int site = 123;
    const int lane = 0;
    const QList<int> lots = m_server->Catalogue().RunningOrder(lane, 3); // current, next, following
    TFetchDm fetch(cache.path());
    fetch.SetLaneIndex(lane);
    QList<int> detailsDone;
    int photosDone = 0;
    // Only status 200 counts, so a failed download leaves the counts short and the wait below
    // times out.
    fetch.OnDetailDone = [&](TFetchDm*, int, int, int, int exhibit, int status, const QString&) {
        if (status == 200)
            detailsDone.append(exhibit);
    };
    fetch.OnPhotoDone = [&](TFetchDm*, int, int, int, int, int status, const QString&) {
        photosDone += status == 200 ? 1 : 0;
    };
    const QString ext = QStringLiteral(".jpg");
    for (int exhibit : lots)
        QVERIFY(fetch.QueueDetail(site, exhibit, 0, DetailUrl(m_server->DetailBaseUrl(), site, lane, exhibit),
                                  0));
    for (int exhibit : lots) {
        // Index 1 is the exhibit card and 0 the car photo; the same indexes later name the cached
        // files.
        QVERIFY(fetch.QueuePhoto(
            site, exhibit, 1, ext,
            ImageUrl(m_server->ImageBaseUrl(), site, QStringLiteral("exhibitcard"), exhibit), 0));
        QVERIFY(fetch.QueuePhoto(
            site, exhibit, 0, ext,
            ImageUrl(m_server->ImageBaseUrl(), site, QStringLiteral("carphoto"), exhibit), 0));
    }
    // The macro keeps the event loop running while it polls, which is what lets the downloads
    // progress.
    QTRY_VERIFY_WITH_TIMEOUT(detailsDone.size() == 3 && photosDone == 6, kWait);
    // The details must finish in the order they were queued, which is the running order.
    QCOMPARE(detailsDone, lots);

    TPhotoSlotPool pool;
    TLotImageLoader loader(pool);
    for (int exhibit : lots) {
        const CatalogueLot lot = m_server->Catalogue().Lot(exhibit);
        const TLotRecord record = TLotRecord::FromFile(fetch.DetailFileName(site, exhibit, 0));
        QCOMPARE(record.ExhibitNumber(), exhibit);
        QCOMPARE(FromSjis(record.Value("REAL_CAR_NAME")), lot.carName);
        QCOMPARE(record.StartPrice(), lot.startPriceYen / 1000);
        // A detail already in the cache is refused, so it costs no second request and the count
        // below stays at 9.
        QVERIFY(!fetch.QueueDetail(site, exhibit, 0,
                                   DetailUrl(m_server->DetailBaseUrl(), site, lane, exhibit), 0));

        loader.LoadLotImage(lane, TLotImageLoader::ExhibitCard, fetch.PhotoFileName(site, exhibit, ext, 1),
                            exhibit, site);
        // The car photo is loaded after the exhibit card into the same lane's slot; neither the
        // main picture nor the large one may still need loading.
        TImageHolder& slot = loader.LoadLotImage(lane, TLotImageLoader::CarPhoto,
                                                 fetch.PhotoFileName(site, exhibit, ext, 0), exhibit, site);
        QVERIFY(slot.HasKey(site, exhibit, lane));
        QVERIFY(!slot.MainNeedsLoading());
        QVERIFY(!slot.LargeNeedsLoading());
    }
    // Nine downloads, each once.
    QCOMPARE(m_server->Requests().size(), 9);
}

QTEST_MAIN(TestAuctionWeb)
#include "tst_auctionweb.moc"
