// The alarm settings page and its JSON, against watch lists kept in the test: what the page shows,
// what reaches the lists, and that bad requests change nothing.
#include "tools/auction-house/web/alarmsettings.h"
#include "tools/auction-house/web/auctionwebserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>
#include <memory>

using namespace qev;

namespace {

// Milliseconds Send waits for each reply; on a timeout Send returns an empty Answer whose status 0
// fails the test's comparison instead of hanging it.
constexpr int kWait = 15000;

// One reply, cut down to what the tests check; every field stays zero or empty when no reply
// arrived in time.
struct Answer {
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray cacheControl;
};

// Watch lists as a house keeps them: one entry per lot and member.
struct WatchStore {
    // Keyed by member number; a member with no entry reads as an empty list.
    QMap<int, QList<AlarmWatch>> lists;
    // Every call to the setter is logged, refused ones included, so a test can prove a bad request
    // never reached the store at all.
    QList<QList<int>> calls; // member, lane, exhibit, on
    // When set, the setter still logs the call but returns false and leaves the lists alone;
    // refusedChanges uses this to get a 409.
    bool full = false;

    // The getter returns the member's list or an empty one. The setter drops any existing entry
    // for the lot before adding it back when on is true, so adding twice keeps one entry and
    // turning off an absent watch changes nothing. Both lambdas capture this, so they read this
    // store's lists.
    AlarmWatchHooks Hooks() {
        return {[this](int member) { return lists.value(member); },
                [this](int member, int lane, int exhibit, bool on) {
                    calls.append({member, lane, exhibit, on ? 1 : 0});
                    if (full)
                        return false;
                    QList<AlarmWatch>& list = lists[member];
                    list.removeAll(AlarmWatch{lane, exhibit});
                    // New watches go to the end, unsorted; any lane-and-exhibit order in an answer
                    // therefore comes from the server, not from here.
                    if (on)
                        list.append({lane, exhibit});
                    return true;
                }};
    }
};

// Builds a compact JSON watch request from the three values, so the tests send well-formed bodies.
QByteArray Change(int lane, int exhibit, bool on) {
    return QJsonDocument(QJsonObject{{QStringLiteral("lane"), lane},
                                     {QStringLiteral("exhibit"), exhibit},
                                     {QStringLiteral("on"), on}})
        .toJson(QJsonDocument::Compact);
}

// The list answer's watches as "lane/exhibit" texts, in the order sent.
QStringList Watches(const QByteArray& json) {
    // A body that is not JSON or lacks "watches" yields an empty list, because the missing array
    // reads as empty.
    QStringList out;
    for (const QJsonValue& w :
         QJsonDocument::fromJson(json).object().value(QLatin1String("watches")).toArray())
        out << QStringLiteral("%1/%2")
                   .arg(w[QLatin1String("lane")].toInt())
                   .arg(w[QLatin1String("exhibit")].toInt());
    return out;
}

} // namespace

class TestAlarmSettings : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh store, a fresh server and freshly set hooks.
    void init();
    void cleanup();
    void pageTicksTheMembersLots_data();
    void pageTicksTheMembersLots();
    void pageListsEachLaneWithItsLots();
    void watchesAreAddedListedAndRemoved();
    void badRequestsChangeNothing_data();
    void badRequestsChangeNothing();
    void refusedChanges_data();
    void refusedChanges();

private:
    Answer Send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                const QByteArray& contentType = QByteArrayLiteral("application/json"));
    std::unique_ptr<AuctionWebServer> m_server;
    WatchStore m_store;
    QNetworkAccessManager m_http;
};

void TestAlarmSettings::init() {
    m_store = {};
    // Seeded with lane 1 before lane 0, so the sorted list later expected for 1001 shows the
    // server's ordering.
    m_store.lists[1001] = {{1, 2505}, {0, 12}};
    m_server = std::make_unique<AuctionWebServer>(AuctionWebConfig{});
    // A server that failed to listen stops the test here, before any request is sent.
    QVERIFY(m_server->IsListening());
    m_server->SetAlarmHooks(m_store.Hooks());
}

void TestAlarmSettings::cleanup() {
    // Destroys the server so the next init starts from nothing.
    m_server.reset();
}

Answer TestAlarmSettings::Send(const QByteArray& method, const QString& path, const QByteArray& body,
                               const QByteArray& contentType) {
    // Only the path changes; scheme, host and port come from the running server.
    QUrl url = m_server->BaseUrl();
    url.setPath(path);
    QNetworkRequest request(url);
    // Only POST carries a Content-Type, so the 415 case depends on the type sent with a body.
    if (method == "POST")
        request.setRawHeader(QByteArrayLiteral("Content-Type"), contentType);
    // sendCustomRequest lets one helper send any verb with a body, including GET and POST to the
    // wrong address; the unique_ptr deletes the reply on every return.
    std::unique_ptr<QNetworkReply> reply(m_http.sendCustomRequest(request, method, body));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(kWait))
        return {};
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
            reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
            reply->rawHeader(QByteArrayLiteral("Cache-Control"))};
}

// The member is given as path text, so spellings other than the plain number can be tried.
void TestAlarmSettings::pageTicksTheMembersLots_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("a member with a lot in each lane")
        << QStringLiteral("1001")
        << QStringList{QStringLiteral("watch-0-12"), QStringLiteral("watch-1-2505")};
    QTest::newRow("leading zeros name the same member")
        << QStringLiteral("00001001")
        << QStringList{QStringLiteral("watch-0-12"), QStringLiteral("watch-1-2505")};
    // 2002 has no entry in init's store, so no box may be ticked.
    QTest::newRow("a member without watches") << QStringLiteral("2002") << QStringList{};
}

void TestAlarmSettings::pageTicksTheMembersLots() {
    QFETCH(QString, member);
    QFETCH(QStringList, ticked);
    const Answer page = Send("GET", QStringLiteral("/qevweb/alarm/") + member);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.contentType, QByteArray("text/html; charset=utf-8"));
    QCOMPARE(page.cacheControl, QByteArray("no-store"));
    const QString html = QString::fromUtf8(page.body);
    QVERIFY(html.contains(QStringLiteral("<title>アラーム設定</title>")));
    // The script asks for the member's own list, whatever the path's spelling.
    QVERIFY(html.contains(QStringLiteral("data-member=\"%1\"").arg(member.toInt())));
    // Counting every " checked>" first means no box outside the expected ones is ticked.
    QCOMPARE(html.count(QStringLiteral(" checked>")), ticked.size());
    for (const QString& id : ticked)
        QVERIFY2(html.contains(QStringLiteral("id=\"%1\" checked>").arg(id)), qPrintable(id));
}

void TestAlarmSettings::pageListsEachLaneWithItsLots() {
    const QString html = QString::fromUtf8(Send("GET", QStringLiteral("/qevweb/alarm/1001")).body);
    const CarCatalogue& catalogue = m_server->Catalogue();
    // Both lanes run 120 lots from their own first exhibit, and nothing past them.
    for (const int exhibit : {1, 12, 120, 2501, 2620}) {
        const QString id =
            QStringLiteral("id=\"watch-%1-%2\"").arg(exhibit / CarCatalogue::LaneSpan).arg(exhibit);
        QVERIFY2(html.contains(id), qPrintable(id));
        // Each row shows the lot's model year and its HTML-escaped car name as table cells.
        const CatalogueLot lot = catalogue.Lot(exhibit);
        QVERIFY(html.contains(
            QStringLiteral("<td>%1</td><td>%2</td>").arg(lot.modelYear, lot.carName.toHtmlEscaped())));
    }
    // Exhibit 0, one past each lane's end and a lane-1 exhibit under lane 0 must all be absent;
    // the closing quote makes each a whole id, not the prefix of a longer one.
    for (const QString& id : {QStringLiteral("watch-0-0\""), QStringLiteral("watch-0-121\""),
                              QStringLiteral("watch-1-2621\""), QStringLiteral("watch-0-2501\"")})
        QVERIFY2(!html.contains(id), qPrintable(id));
    QVERIFY(html.contains(QStringLiteral("レーン A")) && html.contains(QStringLiteral("レーン B")));
    QVERIFY(html.contains(QStringLiteral("id=\"alarm-status\"")));
}

void TestAlarmSettings::watchesAreAddedListedAndRemoved() {
    // Member 2002 starts with no watches, so every entry below comes from these requests.
    const QString watch = QStringLiteral("/qevweb/alarm/2002/watch");
    const QString list = QStringLiteral("/qevweb/alarm/2002/list");
    QCOMPARE(Watches(Send("GET", list).body), QStringList());

    Answer answer = Send("POST", watch, Change(1, 2501, true));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.contentType, QByteArray("application/json"));
    // The answer names the member it belongs to, taken from the path.
    QCOMPARE(QJsonDocument::fromJson(answer.body).object().value(QLatin1String("member")).toInt(), 2002);
    QCOMPARE(Watches(answer.body), QStringList{QStringLiteral("1/2501")});
    // Each answer is the whole list after the change, in lane and exhibit order.
    QCOMPARE(Watches(Send("POST", watch, Change(0, 120, true)).body),
             (QStringList{QStringLiteral("0/120"), QStringLiteral("1/2501")}));
    // Adding the same lot again still answers 200 and reaches the hook, which the calls check
    // below shows, yet the list keeps a single entry.
    answer = Send("POST", watch, Change(0, 120, true));
    QCOMPARE(answer.status, 200);
    QCOMPARE(Watches(answer.body), (QStringList{QStringLiteral("0/120"), QStringLiteral("1/2501")}));
    // The GET list agrees with the last POST answer, so answers reflect the stored state.
    QCOMPARE(Watches(Send("GET", list).body), Watches(answer.body));

    // A body of exactly the largest size is taken.
    QByteArray padded = Change(1, 2501, false);
    // Pads with spaces up to exactly kMaxBodyBytes; trailing whitespace keeps the JSON valid, so
    // only the size is being tested.
    padded += QByteArray(AlarmSettings::kMaxBodyBytes - padded.size(), ' ');
    answer = Send("POST", watch, padded);
    QCOMPARE(answer.status, 200);
    QCOMPARE(Watches(answer.body), QStringList{QStringLiteral("0/120")});

    // Four setter calls, one per POST in order with on as 1 or 0; the GETs never call the setter.
    QCOMPARE(
        m_store.calls,
        (QList<QList<int>>{{2002, 1, 2501, 1}, {2002, 0, 120, 1}, {2002, 0, 120, 1}, {2002, 1, 2501, 0}}));
    // Another member's list is left alone.
    QCOMPARE(Watches(Send("GET", QStringLiteral("/qevweb/alarm/1001/list")).body),
             (QStringList{QStringLiteral("0/12"), QStringLiteral("1/2505")}));
}

void TestAlarmSettings::badRequestsChangeNothing_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<int>("status");
    const QString watch = QStringLiteral("/qevweb/alarm/1001/watch");
    const QByteArray json = QByteArrayLiteral("application/json");
    // Most rows are POSTs of a JSON body to member 1001's watch address, refused with 400 unless a
    // status is given.
    const auto post = [&](const char* name, const QByteArray& body, int status = 400) {
        QTest::newRow(name) << QByteArray("POST") << watch << body << json << status;
    };
    // A member of 0 or of nine digits gets no page, while the eight-character "00001001" was
    // accepted above.
    QTest::newRow("page of member 0")
        << QByteArray("GET") << QStringLiteral("/qevweb/alarm/0") << QByteArray() << json << 404;
    QTest::newRow("page of a nine-digit member")
        << QByteArray("GET") << QStringLiteral("/qevweb/alarm/123456789") << QByteArray() << json << 404;
    QTest::newRow("list of a member with letters")
        << QByteArray("GET") << QStringLiteral("/qevweb/alarm/10a1/list") << QByteArray() << json << 404;
    QTest::newRow("list of a negative member")
        << QByteArray("GET") << QStringLiteral("/qevweb/alarm/-1001/list") << QByteArray() << json << 404;
    // A well-formed body does not save a request for member 0.
    QTest::newRow("watch for member 0")
        << QByteArray("POST") << QStringLiteral("/qevweb/alarm/0/watch") << Change(0, 3, true) << json << 404;
    // Lots outside the house's two lanes, or in the other lane, are refused.
    post("lane beyond the house's", Change(2, 5001, true));
    post("negative lane", Change(-1, 3, true));
    post("exhibit past the lane's lots", Change(0, 121, true));
    post("exhibit of the other lane", Change(0, 2501, true));
    post("exhibit 0", Change(0, 0, true));
    // Values must be JSON numbers of whole size, and on must be a boolean; near-misses of each
    // kind are refused.
    post("fractional exhibit", R"({"lane":0,"exhibit":12.5,"on":true})");
    post("huge exhibit", R"({"lane":0,"exhibit":1e300,"on":true})");
    post("lane as text", R"({"lane":"0","exhibit":12,"on":true})");
    post("on missing", R"({"lane":0,"exhibit":12})");
    post("on as a number", R"({"lane":0,"exhibit":12,"on":1})");
    // Bodies that are not a single JSON object are refused.
    post("not JSON", "lane=0&exhibit=12&on=true");
    post("cut-off JSON", R"({"lane":0,"exhibit":12,)");
    post("a JSON array", "[0,12,true]");
    post("empty body", "");
    // One byte over the limit gives 413, while exactly the limit was taken in
    // watchesAreAddedListedAndRemoved.
    QByteArray oversized = Change(0, 3, true);
    oversized += QByteArray(AlarmSettings::kMaxBodyBytes + 1 - oversized.size(), ' ');
    post("body one byte too large", oversized, 413);
    // This body is not valid JSON either, yet it must get 413, so its size decides the answer
    // before its contents do.
    post("megabyte body", QByteArray(1 << 20, '{'), 413);
    // The right body under a non-JSON type gets 415.
    QTest::newRow("sent as a form") << QByteArray("POST") << watch << Change(0, 3, true)
                                    << QByteArray("text/plain;charset=UTF-8") << 415;
    // Each of the three addresses refuses the method it does not serve with 405.
    QTest::newRow("GET of the watch address") << QByteArray("GET") << watch << QByteArray() << json << 405;
    QTest::newRow("POST to the list") << QByteArray("POST") << QStringLiteral("/qevweb/alarm/1001/list")
                                      << Change(0, 3, true) << json << 405;
    QTest::newRow("POST to the page")
        << QByteArray("POST") << QStringLiteral("/qevweb/alarm/1001") << Change(0, 3, true) << json << 405;
}

void TestAlarmSettings::badRequestsChangeNothing() {
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(int, status);
    // A copy taken before the request; afterwards the lists are compared with it.
    const auto before = m_store.lists;
    const Answer answer = Send(method, path, body, contentType);
    QCOMPARE(answer.status, status);
    // Every refusal carries a non-empty "error" string in a JSON body.
    QVERIFY(
        !QJsonDocument::fromJson(answer.body).object().value(QLatin1String("error")).toString().isEmpty());
    // Not even a refused setter call may happen.
    QCOMPARE(m_store.calls, QList<QList<int>>());
    QCOMPARE(m_store.lists, before);
    // The server is still there for the next request.
    QCOMPARE(Send("GET", QStringLiteral("/qevweb/alarm/1001/list")).status, 200);
}

void TestAlarmSettings::refusedChanges_data() {
    // True keeps the store's hooks in place, false clears them before the request.
    QTest::addColumn<bool>("hooks");
    QTest::addColumn<int>("status");
    QTest::newRow("the member's list is full") << true << 409;
    QTest::newRow("nobody keeps watch lists") << false << 503;
}

void TestAlarmSettings::refusedChanges() {
    QFETCH(bool, hooks);
    QFETCH(int, status);
    // Set in both rows; with the hooks cleared the store is never reached, so it only matters in
    // the first row.
    m_store.full = true;
    // Clearing the hooks is expected to give 503 instead of reaching the store.
    if (!hooks)
        m_server->SetAlarmHooks({});
    const auto before = m_store.lists;
    const Answer answer = Send("POST", QStringLiteral("/qevweb/alarm/1001/watch"), Change(0, 3, true));
    QCOMPARE(answer.status, status);
    // The store refused before touching its lists, and with no hooks nothing could touch them.
    QCOMPARE(m_store.lists, before);
    // The page's script puts the box back from the list, which still answers.
    const Answer list = Send("GET", QStringLiteral("/qevweb/alarm/1001/list"));
    QCOMPARE(list.status, 200);
    // The refused watch must not appear in the list the page reloads from.
    QCOMPARE(Watches(list.body).contains(QStringLiteral("0/3")), false);
}

// The test class is declared in this file with Q_OBJECT, so the generated moc file must be
// included after it.
QTEST_MAIN(TestAlarmSettings)
#include "tst_alarmsettings.moc"
