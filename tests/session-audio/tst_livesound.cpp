#include "audio/core/audioframeparser.h"
#include "audio/core/cadecoder.h"
#include "audio/core/soundform.h"
#include "audio/device/qtaudiodevice.h"
#include "audio/device/qteffectvoice.h"
#include "audio/device/soundeffects.h"
#include "common/pumpwait.h"
#include "common/texthelpers.h"
#include "pacedaudioserver.h"
#include "pulsenullsink.h"
#include "session/audio/audiochannel.h"
#include "streamcheck.h"
#include "tools/auction-house/auctionhouse.h"
#include "tools/auction-house/audio/audioserver.h"
#include "tools/auction-house/audio/gsmstreamencoder.h"

#include <QElapsedTimer>
#include <QMediaDevices>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <cmath>

using namespace qev;

namespace {

struct Window {
    double share = 0; // of the window's energy at the marker frequency
    double rms = 0;
};

// The loudest 50 ms window of a 16-bit mono recording in terms of the share at hz.
Window bestWindow(const QByteArray& rec, double hz) {
    const int rate = PulseNullSink::kRecordRate;
    const int n = int(rec.size() / 2);
    const int w = rate / 20;
    Window best;
    const double k = 2 * std::cos(2 * M_PI * hz / rate);
    for (int start = 0; start + w <= n; start += w / 2) {
        double s1 = 0, s2 = 0, total = 0;
        for (int i = start; i < start + w; ++i) {
            const double x = qFromLittleEndian<qint16>(rec.constData() + 2 * i);
            const double s0 = x + k * s1 - s2;
            s2 = s1;
            s1 = s0;
            total += x * x;
        }
        const double rms = std::sqrt(total / w);
        const double share = total > 0 ? 2 * (s1 * s1 + s2 * s2 - k * s1 * s2) / (w * total) : 0;
        if (rms > 200 && share > best.share)
            best = {share, rms};
    }
    return best;
}

// Two sweeps, one up from 200 Hz, one down from 1100 Hz, with a slow swell, GSM-encoded as one
// continuous stream (as a live encoder does): no 40 ms stretch looks like another.
QByteArray sweepStream(int blocks) {
    QVector<qint16> voice(blocks * 320);
    double up = 0, down = 0;
    for (int i = 0; i < voice.size(); ++i) {
        const double t = double(i) / voice.size();
        up += 2 * M_PI * (200 + 1000.0 * t) / 8000;
        down += 2 * M_PI * (1100 - 800.0 * t) / 8000;
        const double swell = 0.65 + 0.35 * std::sin(2 * M_PI * 3.7 * i / 8000);
        voice[i] = qint16(swell * (6000 * std::sin(up) + 3500 * std::sin(down)));
    }
    return GsmStreamEncoder().Encode(voice);
}

int peakOf(const QByteArray& rec) {
    int peak = 0;
    for (qsizetype i = 0; i + 1 < rec.size(); i += 2)
        peak = qMax(peak, qAbs(int(qFromLittleEndian<qint16>(rec.constData() + i))));
    return peak;
}

} // namespace

// The auction house's stream through the client's channel and Qt Multimedia output into a real
// (null) sound device, recorded from the device's monitor.
class TestLiveSound : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void markerToneReachesTheDevice_data();
    void markerToneReachesTheDevice();
    void drainedStreamPlaysChunkAfterChunk();
    void gsmVoiceIsContinuous_data();
    void gsmVoiceIsContinuous();
    void effectSoundsLoadAndPlay();
    void toolPlaysTheLaneAudio_data();
    void toolPlaysTheLaneAudio();

private:
    QByteArray playLot(int codec, int level);

    PulseNullSink m_pulse;
};

void TestLiveSound::initTestCase() {
    if (!m_pulse.start())
        QSKIP(qPrintable(QStringLiteral("no PulseAudio null sink: ") + m_pulse.why()));
    // Qt learns the daemon's devices asynchronously.
    QVERIFY2(PumpWait([] { return !QMediaDevices::defaultAudioOutput().isNull(); }, 10000),
             "the null sink never showed up as an output device");
}

void TestLiveSound::cleanupTestCase() {
    m_pulse.stop();
}

QByteArray TestLiveSound::playLot(int codec, int level) {
    // The recorder runs first: a null sink with a low-latency reader plays in small blocks.
    if (!m_pulse.startRecording())
        return {};
    PumpFor(300);
    AudioServerConfig config;
    config.codec = codec;
    config.autoChant = false;
    AudioServer server(config);
    if (!server.Listen())
        return {};
    TSoundForm out(std::make_unique<QtAudioDevice>());
    AudioChannel channel(out);
    channel.SiteIdentifier = [] { return QByteArray("QEV"); };
    channel.LaneCode = [](int) -> std::optional<QByteArray> { return QByteArray("A1"); };
    channel.SetServerSampleRate(8000);
    channel.SetAudioVolume(VolumeToAttenuation(level));
    channel.SetAudioWanted(true);
    channel.OpenIfDue(QStringLiteral("127.0.0.1"), QString::number(server.Port()), false);
    if (!PumpWait([&] { return !server.Subscriptions().isEmpty(); }, 5000))
        return {};
    PumpFor(300);
    server.NewLot(1200);
    PumpFor(1500);
    channel.close();
    return m_pulse.stopRecording();
}

void TestLiveSound::markerToneReachesTheDevice_data() {
    QTest::addColumn<int>("codec");
    QTest::addColumn<int>("level");
    QTest::newRow("raw, level 3") << 0 << 3;
    QTest::newRow("GSM, level 3") << 2 << 3;
    QTest::newRow("zlib, level 0") << 1 << 0;
}

void TestLiveSound::markerToneReachesTheDevice() {
    QFETCH(int, codec);
    QFETCH(int, level);
    const QByteArray rec = playLot(codec, level);
    QVERIFY2(rec.size() > PulseNullSink::kRecordRate, "nothing was recorded");
    if (level == 0) {
        // Level 0: the stream plays, silently.
        QVERIFY2(peakOf(rec) < 64, qPrintable(QString::number(peakOf(rec))));
        return;
    }
    const Window w = bestWindow(rec, AudioServerConfig().markerHz);
    QVERIFY2(w.share > 0.6, qPrintable(QStringLiteral("marker share %1 rms %2").arg(w.share).arg(w.rms)));
    // The marker, not a tone next to it.
    QVERIFY(bestWindow(rec, AudioServerConfig().markerHz * 1.25).share < w.share / 2);
}

void TestLiveSound::drainedStreamPlaysChunkAfterChunk() {
    // Chunks one after another, each after the last has played out, all go to the same stream,
    // which had only silence to play in between: every one must sound.
    if (!m_pulse.startRecording())
        QFAIL("recorder did not start");
    TSoundForm out(std::make_unique<QtAudioDevice>());
    out.InitAudio(8000, 8, 1);
    QByteArray tone(800, '\0');
    for (int i = 0; i < tone.size(); ++i)
        tone[i] = char(128 + int(100 * std::sin(2 * M_PI * 1000 * i / 8000.0)));
    int heard = 0;
    for (int n = 0; n < 8; ++n) {
        const qsizetype from = m_pulse.recorded().size();
        out.QueueChunk(n, tone);
        QVERIFY2(PumpWait([&] { return out.buffer() && out.buffer()->Dry(); }, 5000),
                 qPrintable(QString::number(n)));
        PumpFor(100);
        if (peakOf(m_pulse.recorded().mid(from)) > 3000)
            ++heard;
    }
    m_pulse.stopRecording();
    QCOMPARE(heard, 8);
}

void TestLiveSound::gsmVoiceIsContinuous_data() {
    // How the server paces its frames, and whether the GUI thread stalls now and then (a heavy
    // paint, a nested wait) while the voice plays.
    QTest::addColumn<int>("together"); // frames sent at once, every together × 200 ms
    QTest::addColumn<int>("guiStallMs");
    QTest::newRow("steady pace") << 1 << 0;
    QTest::newRow("two frames at a time") << 2 << 0;
    QTest::newRow("GUI thread stalls 150 ms") << 1 << 150;
}

void TestLiveSound::gsmVoiceIsContinuous() {
    // A sweep GSM-encoded as one stream, sent in real time from the subscription on in frames of
    // five 40 ms blocks by a server thread, played through the channel and the output into the
    // null sink. After the first 200 ms the recording must lie at one constant offset from a
    // continuous decode of the whole stream: no sample skipped or inserted anywhere (a window
    // looked for a few samples around its neighbour would follow a drift, not a jump).
    QFETCH(int, together);
    QFETCH(int, guiStallMs);
    constexpr int kBlocks = 100, kRate = 8000;
    const QByteArray stream = sweepStream(kBlocks);
    CaFrame whole;
    whole.codec = CaFrame::Gsm;
    whole.payload = stream;
    CaDecoder reference;
    QByteArrayView decoded;
    QVERIFY(reference.decode(whole, decoded));
    const QVector<qint16> ref = SamplesOf(decoded.toByteArray());

    PacedAudioServer::Plan plan;
    plan.stream = stream;
    plan.together = together;
    PacedAudioServer server(plan);
    QVERIFY(server.Start());
    if (!m_pulse.startRecording(kRate))
        QFAIL("recorder did not start");
    PumpFor(300);
    TSoundForm out(std::make_unique<QtAudioDevice>());
    AudioChannel channel(out);
    channel.SiteIdentifier = [] { return QByteArray("QEV"); };
    channel.LaneCode = [](int) -> std::optional<QByteArray> { return QByteArray("A1"); };
    channel.SetServerSampleRate(kRate);
    channel.SetAudioVolume(0);
    channel.SetAudioWanted(true);
    channel.OpenIfDue(QStringLiteral("127.0.0.1"), QString::number(server.Port()), false);
    // The GUI thread blocks outright twice while the voice plays, at two places of the pace.
    QList<int> stallAfter = guiStallMs > 0 ? QList<int>{6, 13} : QList<int>{};
    QVERIFY(PumpWait(
        [&] {
            if (!stallAfter.isEmpty() && server.sent() >= stallAfter.first()) {
                stallAfter.removeFirst();
                QThread::msleep(ulong(guiStallMs));
            }
            return server.finished();
        },
        20000));
    QCOMPARE(server.sent(), server.frames());
    // Everything played, and the sink's own latency past it.
    QVERIFY2(PumpWait([&] { return out.buffer() && out.buffer()->Dry(); }, 5000),
             "the output never played out");
    PumpFor(500);
    const LivePcmBuffer::Stats stats = out.buffer() ? out.buffer()->stats() : LivePcmBuffer::Stats{};
    channel.close();
    const QByteArray rec = m_pulse.stopRecording();

    const StreamCheck check = CheckContinuity(ref, rec, kRate);
    if (qEnvironmentVariableIsSet("QEV_TEST_VERBOSE"))
        qDebug("%s; output: %d cuts (%lld bytes), %d gaps", qPrintable(check.describe(kRate)), stats.cuts,
               static_cast<long long>(stats.dropped), stats.gaps);
    QVERIFY2(check.complete, qPrintable(check.describe(kRate)));
    QVERIFY2(check.jumps == 0, qPrintable(check.describe(kRate)));
    QVERIFY2(check.correlation >= 0.99, qPrintable(check.describe(kRate)));
}

void TestLiveSound::effectSoundsLoadAndPlay() {
    // Every generated sound loads into QSoundEffect from the program's resources.
    for (const char* name : {"S_CLICK", "S_PUSH", "S_ALARM", "S_START", "S_START1", "S_START2", "S_SELLOUT",
                             "S_CALLED", "S_SOLD"}) {
        QtEffectVoice voice(QString::fromLatin1(name));
        QVERIFY2(PumpWait([&] { return voice.Ready(); }, 5000), name);
    }
    if (!m_pulse.startRecording())
        QFAIL("recorder did not start");
    const qsizetype from = m_pulse.recorded().size();
    SoundEffects fx(QtEffectVoice::Factory());
    fx.CreateLaneEffects(1, 3);
    // Asked for at once, while the sound is still loading: it plays once loaded.
    QVERIFY(!fx.lane(0)->alarm()->IsSounding());
    fx.lane(0)->PlayAlarm();
    PumpFor(800);
    const QByteArray rec = m_pulse.stopRecording();
    QVERIFY2(peakOf(rec.mid(from)) > 3000, "the alarm was not heard");
}

void TestLiveSound::toolPlaysTheLaneAudio_data() {
    QTest::addColumn<bool>("audio");
    QTest::newRow("--audio") << true;
    QTest::newRow("silent without it") << false;
}

void TestLiveSound::toolPlaysTheLaneAudio() {
    QFETCH(bool, audio);
    HouseConfig config = HouseConfig::Default();
    config.signInPort = 0;
    config.audioServer = true; // chants on its own from the start
    AuctionHouse house(config);
    QVERIFY(house.Start());
    if (!m_pulse.startRecording())
        QFAIL("recorder did not start");
    QProcess tool;
    QStringList args{
        QStringLiteral("session"), QStringLiteral("--server"), QString::fromLatin1(house.SignInAddress()),
        QStringLiteral("--id"),    QStringLiteral("1001"),     QStringLiteral("--password"),
        QStringLiteral("demo")};
    if (audio)
        args.append(QStringLiteral("--audio"));
    tool.start(QStringLiteral(QEV_TOOL_PATH), args);
    QVERIFY(tool.waitForStarted());
    // Either way the session's channel subscribes; only --audio asks for the sound.
    QVERIFY(PumpWait([&] { return !house.Audio()->Subscriptions().isEmpty(); }, 10000));
    QCOMPARE(house.Audio()->Subscriptions().last().endsWith(",1"), audio);
    PumpFor(2000);
    tool.closeWriteChannel(); // the end of its input signs the tool out
    QVERIFY(PumpWait([&] { return tool.state() == QProcess::NotRunning; }, 10000));
    const QByteArray rec = m_pulse.stopRecording();
    QCOMPARE(peakOf(rec) > 3000, audio);
    QCOMPARE(tool.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestLiveSound)
#include "tst_livesound.moc"
