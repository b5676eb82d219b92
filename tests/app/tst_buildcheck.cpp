// The build check at start: the setup server's answers as the program reads them, and the
// limits that keep a bad setup server from holding the start.
#include "app/buildcheck.h"
#include "app/httpgettext.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace qev;

namespace {

// A setup server of one answer: the status line and body given, or never a byte back.
class SetupServer {
public:
    // Status code put in the reply's status line; the reason phrase is always "X".
    int status = 200;
    QByteArray body;
    // When true the request is recorded but nothing is written back, so the client waits out its
    // own limit.
    bool silent = false;
    // Each complete request head in arrival order; empty means the check never asked.
    QList<QByteArray> requests;

    SetupServer() {
        // Listens on any free local port; Url reads the chosen port back.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // Drains every pending connection; each socket's readyRead feeds Read, with the socket
            // as the connection's context.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
        });
    }
    QUrl Url() const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/checkbuild.php").arg(m_server.serverPort()));
    }

private:
    void Read(QTcpSocket* socket) {
        // Bytes pile up per socket until the blank line ending the headers arrives, since a
        // request may come in several reads; a GET has no body, so the head is the whole request.
        QByteArray& got = m_pending[socket];
        got += socket->readAll();
        if (!got.contains("\r\n\r\n"))
            return;
        requests.append(got);
        if (silent)
            return;
        // Content-Length and Connection: close mark where the body ends; disconnectFromHost closes
        // once the written bytes have gone out.
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

} // namespace

class TestBuildCheck : public QObject {
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void fields_data();
    void fields();
    void ownBuildIsTheFourthVersionPart();
};

void TestBuildCheck::answers_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<int>("own");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<bool>("mandatory");
    QTest::addColumn<bool>("asked");
    // own is the build the program says it is; newer holds only when the answer's number exceeds
    // it, so 120 against 120 is not newer.
    QTest::newRow("120,0 optional") << QByteArray("120,0") << 200 << false << 119 << true << false << true;
    QTest::newRow("120,1 mandatory") << QByteArray("120,1") << 200 << false << 119 << true << true << true;
    QTest::newRow("120,1 equal") << QByteArray("120,1") << 200 << false << 120 << false << true << true;
    QTest::newRow("0,1") << QByteArray("0,1") << 200 << false << 119 << false << false << true;
    QTest::newRow("empty") << QByteArray() << 200 << false << 119 << false << false << true;
    QTest::newRow("404") << QByteArray("120,1") << 404 << false << 119 << false << false << true;
    // The CR LF spoils the flag field, so the build is newer but not mandatory.
    QTest::newRow("CR LF after the flag")
        << QByteArray("120,1\r\n") << 200 << false << 119 << true << false << true;
    QTest::newRow("no flag") << QByteArray("120") << 200 << false << 119 << true << false << true;
    QTest::newRow("third field") << QByteArray("120,1,9") << 200 << false << 119 << true << true << true;
    QTest::newRow("not a number") << QByteArray("abc,1") << 200 << false << 119 << false << false << true;
    // With own -1 the check asks nothing at all.
    QTest::newRow("own build unknown")
        << QByteArray("120,1") << 200 << false << -1 << false << false << false;
    // The server never answers, and the check still returns, with newer false.
    QTest::newRow("never answers") << QByteArray("120,1") << 200 << true << 119 << false << false << true;
    // A body of about 200 KiB is over the check's cap, so even a good first field gives no newer
    // build.
    QTest::newRow("body over the cap") << QByteArray("120,1,") + QByteArray(200 * 1024, '1') << 200 << false
                                       << 119 << false << false << true;
}

void TestBuildCheck::answers() {
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, silent);
    QFETCH(int, own);
    QFETCH(bool, newer);
    QFETCH(bool, mandatory);
    QFETCH(bool, asked);
    SetupServer server;
    server.body = body;
    server.status = status;
    server.silent = silent;
    const BuildCheck check = CheckNewBuild(server.Url(), own);
    QCOMPARE(check.newer, newer);
    // The flag is compared only together with newer, so a mandatory flag on an equal or older
    // build counts for nothing.
    QCOMPARE(check.mandatory && check.newer, mandatory && newer);
    QCOMPARE(!server.requests.isEmpty(), asked);
    if (asked) {
        const QByteArray request = server.requests.first();
        QVERIFY(request.startsWith("GET /checkbuild.php HTTP/1.1\r\n"));
        QVERIFY(request.contains("\r\nUser-Agent: QEV http client\r\n"));
    }
}

void TestBuildCheck::fields_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("number") << QByteArray("120") << 120;
    QTest::newRow("negative") << QByteArray("-5") << -5;
    // Text that is not plain decimal digits with an optional leading minus, or does not fit an
    // int, gives -1, as in the rows below.
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("line end") << QByteArray("1\r\n") << -1;
    QTest::newRow("space before") << QByteArray(" 1") << -1;
    QTest::newRow("sign alone") << QByteArray("-") << -1;
    QTest::newRow("beyond an int") << QByteArray("99999999999") << -1;
}

void TestBuildCheck::fields() {
    QFETCH(QByteArray, text);
    QFETCH(int, value);
    QCOMPARE(BuildAnswerField(text), value);
}

void TestBuildCheck::ownBuildIsTheFourthVersionPart() {
    QCOMPARE(OwnBuildNumber(), QStringLiteral(QEV_VERSION).section(QLatin1Char('.'), 3, 3).toInt());
}

QTEST_MAIN(TestBuildCheck)
#include "tst_buildcheck.moc"
