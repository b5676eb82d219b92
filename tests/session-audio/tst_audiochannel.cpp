/*
 * Tests AudioChannel against a local QTcpServer that plays the audio server, with a ManualClock
 * driving the silence and connect limits and a ClockAudioDevice as the sound output. Each test
 * builds a Fixture: the server's accepted socket appends everything the channel sends to received,
 * and every chunk the output queues is kept in chunks. A connection is started by OpenIfDue and
 * only exists after the event loop has been pumped, so tests wait with PumpWait before using peer.
 * Frames reach the channel through send, built with EncodeAudioFrame.
 */
#include "audio/core/audioframeparser.h"
#include "audio/core/clockaudiodevice.h"
#include "audio/core/soundform.h"
#include "common/clock.h"
#include "common/pumpwait.h"
#include "session/audio/audiochannel.h"
#include "tests/session/droppinghost.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qev;

namespace {

// A local audio server and a channel with a clock-driven output.
struct Fixture {
    // Members are destroyed in reverse order, so the channel and output go before the clock they
    // were created under; tests move time only through advance.
    ManualClock clock;
    ScopedClock scoped{clock};
    QTcpServer server;
    // A QPointer becomes null when the accepted socket is deleted, and connect() sets it to null
    // itself so it can tell a new connection from an old one.
    QPointer<QTcpSocket> peer;
    QByteArray received;
    // Owned by out after the move below; it stays valid only as long as out does.
    ClockAudioDevice* device = nullptr;
    std::unique_ptr<TSoundForm> out;
    std::unique_ptr<AudioChannel> channel;
    QList<QByteArray> chunks;

    Fixture() {
        server.listen(QHostAddress::LocalHost);
        // Every new connection replaces peer, but received is never cleared, so byte counts in the
        // tests add up across subscription lines and connections.
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            peer = server.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll(); });
        });
        auto d = std::make_unique<ClockAudioDevice>();
        device = d.get();
        out = std::make_unique<TSoundForm>(std::move(d));
        out->OnChunkQueued = [this](TSoundForm&, const TWaveItem& chunk) { chunks.append(chunk.pcm); };
        channel = std::make_unique<AudioChannel>(*out);
        // With site "QEV" and lane 0 coded "L1", every subscription line expected below is
        // "NM:QEV,L1,0\r" or "NM:QEV,L1,1\r", 12 bytes each; any other lane has no code.
        channel->SiteIdentifier = [] { return QByteArray("QEV"); };
        channel->LaneCode = [](int lane) -> std::optional<QByteArray> {
            if (lane == 0)
                return QByteArray("L1");
            return std::nullopt;
        };
        // This starts the output at 8000 Hz (see serverInfoStartsOutputOnce), so rawFrame's 8000
        // Hz 8-bit frames cause no format change.
        channel->SetServerSampleRate(8000);
    }
    QString port() const { return QString::number(server.serverPort()); }
    bool connect() {
        peer = nullptr;
        channel->OpenIfDue(QStringLiteral("127.0.0.1"), port(), false);
        // True only once the channel reports connected and the server has accepted; false after 5
        // s.
        return PumpWait([this] { return channel->isConnected() && peer; }, 5000);
    }
    void send(const QByteArray& bytes) {
        peer->write(bytes);
        peer->flush();
    }
    bool waitReceived(qsizetype n) {
        return PumpWait([&] { return received.size() >= n; }, 5000);
    }
    bool waitChunk() {
        return PumpWait([&] { return device->sounding(); }, 5000);
    }
};

// A CA frame at 8000 Hz, 8 bits, 20 %, which puts the threshold at 1600 bytes: rawFrame(1600, n)
// is queued at once, while 500 or 1000 bytes stay gathered in the receiver.
QByteArray rawFrame(int bytes, int seq) {
    return EncodeAudioFrame(
        QByteArray("CA 1,0,,,8,8000," + QByteArray::number(seq) + ",20," + QByteArray(bytes, 'a')));
}

} // namespace

class TestAudioChannel : public QObject {
    Q_OBJECT
private slots:
    void openingConditions_data();
    void openingConditions();
    void subscribesOnlyWhenAsked();
    void wishChangesResetAndResend();
    void subscriptionLine_data();
    void subscriptionLine();
    void silenceWatchdog();
    void connectIsBounded();
    void noDelayOnceConnected();
    void reconnectStartsWithEmptyBuffers();
    void serverDropLeavesChannelClosed();
    void serverInfoStartsOutputOnce();
};

void TestAudioChannel::openingConditions_data() {
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("hostGiven");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<bool>("opens");
    // A null portText stands for the fixture's real port; an empty one is the "no port" case.
    QTest::newRow("all met") << false << true << QString() << true;
    QTest::newRow("DisableAudio") << true << true << QString() << false;
    QTest::newRow("no host") << false << false << QString() << false;
    QTest::newRow("no port") << false << true << QStringLiteral("") << false;
    QTest::newRow("port not a number") << false << true << QStringLiteral("80x") << false;
    QTest::newRow("port out of range") << false << true << QStringLiteral("70000") << false;
}

void TestAudioChannel::openingConditions() {
    QFETCH(bool, disabled);
    QFETCH(bool, hostGiven);
    QFETCH(QString, portText);
    Fixture f;
    const QString port = portText.isNull() ? f.port() : portText;
    f.channel->OpenIfDue(hostGiven ? QStringLiteral("127.0.0.1") : QString(), port, disabled);
    // A channel that is connecting but not yet connected already counts as not closed.
    QTEST(!f.channel->isClosed(), "opens");
}

void TestAudioChannel::subscribesOnlyWhenAsked() {
    Fixture f;
    QVERIFY(f.connect());
    // A second tick while connected does not open another connection.
    QPointer<QTcpSocket> first = f.peer;
    f.channel->OpenIfDue(QStringLiteral("127.0.0.1"), f.port(), false);
    // Time for a second connection to be accepted, had one been made.
    PumpFor(50);
    QCOMPARE(f.peer, first);
    QCOMPARE(f.received, QByteArray()); // nothing is sent until "QN"
    // The byte after "QN" does not stop it from being read as a request for the subscription line.
    f.send(EncodeAudioFrame("QN."));
    QVERIFY(f.waitReceived(11));
    QCOMPARE(f.received, QByteArray("NM:QEV,L1,0\r"));
}

void TestAudioChannel::wishChangesResetAndResend() {
    Fixture f;
    // Not connected: the wish is stored and the output still reset, nothing sent.
    f.out->QueueChunk(1, QByteArray(8000, 'x'));
    QVERIFY(f.device->sounding());
    f.channel->SetAudioWanted(true);
    QVERIFY(!f.device->sounding());

    QVERIFY(f.connect());
    f.send(EncodeAudioFrame("QN"));
    // 12, 24 and 36 below are the totals after one, two and three 12-byte lines.
    QVERIFY(f.waitReceived(12));
    QCOMPARE(f.received, QByteArray("NM:QEV,L1,1\r"));
    // A chunk sounding when "QN" arrives is stopped, as is one when the wish changes.
    f.send(rawFrame(1600, 1));
    QVERIFY(f.waitChunk());
    f.send(EncodeAudioFrame("QN"));
    QVERIFY(f.waitReceived(24));
    QVERIFY(!f.device->sounding());
    f.send(rawFrame(1600, 2));
    QVERIFY(f.waitChunk());
    f.channel->SetAudioWanted(false);
    QVERIFY(!f.device->sounding());
    QVERIFY(f.waitReceived(36));
    QCOMPARE(f.received.mid(24), QByteArray("NM:QEV,L1,0\r"));
}

void TestAudioChannel::subscriptionLine_data() {
    QTest::addColumn<QByteArray>("site");
    QTest::addColumn<bool>("hasLane");
    QTest::addColumn<bool>("wanted");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("wanted") << QByteArray("QEV") << true << true << QByteArray("NM:QEV,A1,1\r");
    QTest::newRow("not wanted") << QByteArray("QEV") << true << false << QByteArray("NM:QEV,A1,0\r");
    // With no lane code the line carries "?" in the lane's place.
    QTest::newRow("no such lane") << QByteArray("QEV") << false << true << QByteArray("NM:QEV,?,1\r");
    // The site bytes are copied as they are, with no text conversion.
    QTest::newRow("Shift-JIS bytes pass through")
        << QByteArray("\x83\x65") << true << true << QByteArray("NM:\x83\x65,A1,1\r");
}

void TestAudioChannel::subscriptionLine() {
    QFETCH(QByteArray, site);
    QFETCH(bool, hasLane);
    QFETCH(bool, wanted);
    const std::optional<QByteArray> lane = hasLane ? std::optional<QByteArray>("A1") : std::nullopt;
    QTEST(AudioChannel::SubscriptionLine(site, lane, wanted), "line");
}

void TestAudioChannel::silenceWatchdog() {
    Fixture f;
    QVERIFY(f.connect());
    // A server that accepts and never sends: silence counts from the connect.
    f.clock.advance(30'000);
    f.channel->CheckSilence();
    QVERIFY(!f.channel->isClosed());
    f.clock.advance(1);
    f.channel->CheckSilence();
    QVERIFY(f.channel->isClosed());
    QVERIFY(f.connect());
    f.send(EncodeAudioFrame("ZZ unknown frames keep it open too"));
    // A frame of unknown type still stamps the receipt time.
    QVERIFY(PumpWait([&] { return f.channel->lastReceiptMs() != 0; }, 5000));
    f.clock.advance(30'000);
    f.channel->CheckSilence();
    QVERIFY(!f.channel->isClosed());
    f.send(QByteArray("\x05", 1)); // a partial frame is a data event as well
    const qint64 before = f.channel->lastReceiptMs();
    // The clock has moved 30 s since the last receipt, so a new receipt changes the stamp.
    QVERIFY(PumpWait([&] { return f.channel->lastReceiptMs() != before; }, 5000));
    // Measured from the partial frame's receipt, 30001 ms is past the limit again.
    f.clock.advance(30'001);
    f.channel->CheckSilence();
    QVERIFY(f.channel->isClosed());
    QCOMPARE(f.channel->lastReceiptMs(), 0);
    // The next tick connects again.
    QVERIFY(f.connect());
}

void TestAudioChannel::connectIsBounded() {
    // Connecting to a full listener never ends on its own.
    const DroppingHost dropping;
    QVERIFY(dropping.IsValid());
    const QString port = QString::number(dropping.Port());

    Fixture f;
    f.channel->OpenIfDue(QStringLiteral("127.0.0.1"), port, false);
    // Time for the connect to complete if this system lets it.
    PumpFor(300);
    if (f.channel->isConnected())
        QSKIP("this system accepts past a full listen queue");
    QVERIFY(!f.channel->isClosed());
    // The same CheckSilence tick bounds an unfinished connect: kConnectLimitMs exactly keeps it
    // open, one millisecond more closes it.
    f.clock.advance(AudioChannel::kConnectLimitMs);
    f.channel->CheckSilence();
    QVERIFY(!f.channel->isClosed());
    f.clock.advance(1);
    f.channel->CheckSilence();
    QVERIFY(f.channel->isClosed());
    // The next tick tries again, against a server that answers this time.
    QVERIFY(f.connect());
}

void TestAudioChannel::noDelayOnceConnected() {
    Fixture f;
    QVERIFY(f.connect());
    // What the kernel holds, not what Qt remembers.
    int on = 0;
    socklen_t len = sizeof on;
    // socketDescriptor returns a qintptr; getsockopt wants the int descriptor.
    QVERIFY(::getsockopt(int(f.channel->socket().socketDescriptor()), IPPROTO_TCP, TCP_NODELAY, &on, &len) ==
            0);
    QVERIFY(on != 0);
}

void TestAudioChannel::reconnectStartsWithEmptyBuffers() {
    Fixture f;
    QVERIFY(f.connect());
    const QByteArray frame = rawFrame(1000, 1);
    // A whole 1000-byte frame, below the 1600-byte threshold so it stays gathered, plus the first
    // 600 bytes of a second frame left in the parser.
    f.send(frame + frame.left(600));
    QVERIFY(PumpWait([&] { return f.channel->receiver().accumulated() == 1000; }, 5000));
    f.channel->close();
    QCOMPARE(f.channel->receiver().accumulated(), 0);
    QVERIFY(f.connect());
    // Had the half frame survived, these bytes would be read as its rest.
    f.send(rawFrame(1600, 2));
    QVERIFY(f.waitChunk());
    // Only the new frame's 1600 bytes play: the 1000 bytes gathered before close were dropped, not
    // flushed along with it.
    QCOMPARE(f.chunks, QList<QByteArray>{QByteArray(1600, 'a')});
}

void TestAudioChannel::serverDropLeavesChannelClosed() {
    Fixture f;
    QVERIFY(f.connect());
    f.send(rawFrame(500, 1));
    QVERIFY(PumpWait([&] { return f.channel->receiver().accumulated() == 500; }, 5000));
    // The server resets the connection while 500 bytes of PCM are still gathered.
    f.peer->abort();
    QVERIFY(PumpWait([&] { return f.channel->isClosed(); }, 5000));
    QCOMPARE(f.channel->receiver().accumulated(), 0);
    QCOMPARE(f.channel->lastReceiptMs(), 0);
    // A refused connection also ends closed.
    f.server.close();
    f.channel->OpenIfDue(QStringLiteral("127.0.0.1"), f.port(), false);
    QVERIFY(PumpWait([&] { return f.channel->isClosed(); }, 5000));
}

void TestAudioChannel::serverInfoStartsOutputOnce() {
    // Built without the Fixture, whose constructor already sets a rate and so starts the output.
    ClockAudioDevice* device = nullptr;
    auto d = std::make_unique<ClockAudioDevice>();
    device = d.get();
    TSoundForm out(std::move(d));
    AudioChannel channel(out);
    // A rate of 0 does not start the output.
    channel.SetServerSampleRate(0);
    QVERIFY(!out.started());
    channel.SetServerSampleRate(11025);
    QVERIFY(out.started());
    QCOMPARE(device->primaryFormat, (WaveFormat{11025, 8, 1}));
    // The receiver still takes the new rate, as the last two checks show, while the device is
    // opened only once.
    channel.SetServerSampleRate(8000); // already started: no second start, no exception
    QCOMPARE(device->opens, 1);
    QCOMPARE(channel.receiver().currentRate(), 8000);
    QCOMPARE(channel.receiver().currentBits(), 8);
}

QTEST_GUILESS_MAIN(TestAudioChannel)
#include "tst_audiochannel.moc"
