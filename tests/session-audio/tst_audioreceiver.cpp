/*
 * Tests AudioReceiver, which cuts a byte stream into frames, decodes CA payloads (raw, zlib or
 * GSM), gathers PCM until rate × percentage / 100 bytes and queues it as chunks on a TSoundForm,
 * flushing on flush marks, format changes and server information. The Fixture records each queued
 * chunk's PCM and the output format when it was queued. feed hands bytes to HandleBytes, then
 * moves the clock 100 s and refreshes the device, so each step begins with earlier chunks past
 * their playing time. In the CA fields, as rawFrame writes them, the first is a flag (1 audio, 0
 * flush mark), the second the codec, then bits, rate, sequence number and percentage after two
 * empty fields, and the payload follows the last comma.
 */
#include "audio/core/audioframeparser.h"
#include "audio/core/clockaudiodevice.h"
#include "audio/core/soundform.h"
#include "common/clock.h"
#include "session/audio/audioreceiver.h"
#include "tools/auction-house/audio/gsmstreamencoder.h"

#include <QTest>
#include <zlib.h>

using namespace qev;

namespace {

// Prepends the "CA " type to the fields and payload, then frames the result.
QByteArray caFrame(const QByteArray& fields, const QByteArray& payload = {}) {
    return EncodeAudioFrame(QByteArray("CA " + fields + payload));
}

// Defaults give 8000 Hz, 8 bits, 20 %: a 1600-byte threshold, as in the session tests.
QByteArray rawFrame(int bytes, int seq, int rate = 8000, int pct = 20, char fill = 'a', int bits = 8) {
    return caFrame("1,0,,," + QByteArray::number(bits) + ',' + QByteArray::number(rate) + ',' +
                       QByteArray::number(seq) + ',' + QByteArray::number(pct) + ',',
                   QByteArray(bytes, fill));
}

QByteArray zlibOf(const QByteArray& data) {
    // The buffer is sized to compressBound, the most zlib can need, and shrunk to the length
    // compress writes back into size.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    out.resize(qsizetype(size));
    return out;
}

// The output with a clock device; every chunk is recorded as it is queued.
struct Fixture {
    ManualClock clock;
    ScopedClock scoped{clock};
    ClockAudioDevice* device = nullptr;
    std::unique_ptr<TSoundForm> out;
    std::unique_ptr<AudioReceiver> rx;
    QList<QByteArray> chunks; // PCM of every chunk queued, in order
    QList<WaveFormat> formats;

    // With start false the output is never started, so received audio has nowhere to go
    // (droppedBeforeStart).
    explicit Fixture(bool start = true) {
        auto d = std::make_unique<ClockAudioDevice>();
        device = d.get();
        out = std::make_unique<TSoundForm>(std::move(d));
        out->OnChunkQueued = [this](TSoundForm& sender, const TWaveItem& chunk) {
            chunks.append(chunk.pcm);
            // Read from the sender when queued, so a later format change does not alter what is
            // recorded for earlier chunks.
            formats.append(sender.format());
        };
        rx = std::make_unique<AudioReceiver>(*out);
        if (start) {
            out->InitAudio(8000, 8, 1);
            rx->SetServerFormat(8000);
        }
    }
    void feed(const QByteArray& bytes) {
        rx->HandleBytes(bytes);
        // 100 s is far longer than any chunk in these tests.
        clock.advance(100'000);
        device->Refresh();
    }
    QList<int> chunkSizes() const {
        QList<int> s;
        for (const auto& c : chunks)
            s.append(int(c.size()));
        return s;
    }
};

} // namespace

class TestAudioReceiver : public QObject {
    Q_OBJECT
private slots:
    void threshold_data();
    void threshold();
    void flushMarks();
    void formatChangeComesFirst();
    void secondServerInformation_data();
    void secondServerInformation();
    void droppedBeforeStart();
    void volumeReappliedUntilTaken();
    void subscriptionRequestMidStream();
    void ignoredFrames_data();
    void ignoredFrames();
    void codecDefaultsInflate();
    void brokenPayloadsKeepAccumulator();
    void gsmChunk();
    void gsmStreamEnds_data();
    void gsmStreamEnds();
    void resetForgetsPartialFrameAndPcm();
};

void TestAudioReceiver::threshold_data() {
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<int>("frameBytes");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("chunks");
    // 8000 × 20 % = 1600 bytes: four 500-byte frames reach 2000, and the whole 2000 goes out.
    QTest::newRow("8000 at 20%") << 8000 << 20 << 500 << 8 << QList<int>{2000, 2000};
    QTest::newRow("exactly at threshold") << 8000 << 20 << 800 << 4 << QList<int>{1600, 1600};
    // 8001 × 19 / 100 = 1520.19, floored to 1520, which four 380-byte frames reach exactly.
    QTest::newRow("rounded down") << 8001 << 19 << 380 << 4 << QList<int>{1520}; // 1520.19 → 1520
    // A threshold of zero or less queues each frame as it comes.
    QTest::newRow("rate 0: every frame") << 0 << 20 << 100 << 3 << QList<int>{100, 100, 100};
    QTest::newRow("percentage 0: every frame") << 8000 << 0 << 100 << 3 << QList<int>{100, 100, 100};
    QTest::newRow("negative rate: every frame") << -8000 << 20 << 100 << 2 << QList<int>{100, 100};
    // 2e9 × 2e9 % does not fit in an int; since 17 frames (1,020,000 bytes) stay gathered and the
    // 18th sends all 1,080,000 out, the bound lies above the first and at most the second.
    QTest::newRow("huge threshold is bounded")
        << 2'000'000'000 << 2'000'000'000 << 60'000 << 18 << QList<int>{1'080'000};
}

void TestAudioReceiver::threshold() {
    QFETCH(int, rate);
    QFETCH(int, percentage);
    QFETCH(int, frameBytes);
    QFETCH(int, frames);
    Fixture f;
    QByteArray stream;
    for (int i = 0; i < frames; ++i)
        stream += rawFrame(frameBytes, i, rate, percentage);
    // Whole stream in one data event: the receiver must cut every frame.
    f.rx->HandleBytes(stream);
    QTEST(f.chunkSizes(), "chunks");
}

void TestAudioReceiver::flushMarks() {
    Fixture f;
    // A flush mark with nothing gathered queues nothing, not an empty chunk.
    f.feed(caFrame("0,0,,,8,8000,5,20,"));
    QVERIFY(f.chunks.isEmpty()); // nothing gathered: nothing queued
    f.feed(rawFrame(300, 6));
    QVERIFY(f.chunks.isEmpty());
    f.feed(caFrame("0,0,,,8,8000,7,20,"));
    QCOMPARE(f.chunkSizes(), QList<int>{300}); // below the threshold, flushed anyway
    QCOMPARE(f.rx->accumulated(), 0);
    // A flag that is neither 1 nor 0 makes the frame ignored, payload and all.
    f.feed(caFrame("x,0,,,8,8000,8,20,ignored payload"));
    QCOMPARE(f.chunkSizes(), QList<int>{300});
}

void TestAudioReceiver::formatChangeComesFirst() {
    Fixture f;
    f.feed(rawFrame(1000, 1));
    // The first frame matches the format the fixture started with, so nothing changes.
    QCOMPARE(f.device->primaryFormat, (WaveFormat{8000, 8, 1}));
    // A 16-bit frame: what was gathered at 8 bits goes out first, in its own format, then the
    // format changes before the frame's own audio is gathered.
    f.feed(rawFrame(1000, 2, 8000, 20, 'b', 16));
    QCOMPARE(f.device->primaryFormat, (WaveFormat{8000, 16, 1}));
    QCOMPARE(f.chunkSizes(), QList<int>{1000});
    QCOMPARE(f.formats.value(0), (WaveFormat{8000, 8, 1}));
    QCOMPARE(f.rx->accumulated(), 1000);
    // A flush mark with another rate changes the format as well, after the 16-bit PCM went out.
    f.feed(caFrame("0,0,,,16,11025,3,20,"));
    QCOMPARE(f.device->primaryFormat, (WaveFormat{11025, 16, 1}));
    QCOMPARE(f.rx->currentRate(), 11025);
    QCOMPARE(f.chunkSizes(), (QList<int>{1000, 1000}));
    QCOMPARE(f.formats.value(1), (WaveFormat{8000, 16, 1}));
    // Each format played on a stream of its own format.
    QCOMPARE(f.device->state(0).format, (WaveFormat{8000, 8, 1}));
    QCOMPARE(f.device->state(1).format, (WaveFormat{8000, 16, 1}));
}

void TestAudioReceiver::secondServerInformation_data() {
    // The server information announces a rate again while the output plays 16-bit frames.
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("frameRate");
    QTest::addColumn<int>("frameBits");
    QTest::newRow("new rate, frames follow it at 8 bits") << 16000 << 16000 << 8;
    QTest::newRow("same rate, frames stay at 16 bits") << 8000 << 8000 << 16;
    QTest::newRow("new rate, frames keep theirs") << 11025 << 8000 << 16;
}

void TestAudioReceiver::secondServerInformation() {
    QFETCH(int, announced);
    QFETCH(int, frameRate);
    QFETCH(int, frameBits);
    Fixture f;
    f.feed(rawFrame(1000, 1, 8000, 20, 'a', 16));
    // The announcement flushes what was gathered before any format is touched.
    f.rx->SetServerFormat(announced);
    // The 16-bit PCM gathered so far went out as 16-bit.
    QCOMPARE(f.chunkSizes(), QList<int>{1000});
    QCOMPARE(f.formats.value(0), (WaveFormat{8000, 16, 1}));
    // Every later chunk plays in the format its frames carry, whatever was announced.
    f.feed(rawFrame(4000, 2, frameRate, 20, 'b', frameBits));
    QCOMPARE(f.chunkSizes(), (QList<int>{1000, 4000}));
    QCOMPARE(f.formats.value(1), (WaveFormat{frameRate, frameBits, 1}));
    QCOMPARE(f.out->streamFormat(), (WaveFormat{frameRate, frameBits, 1}));
}

void TestAudioReceiver::droppedBeforeStart() {
    Fixture f(false);
    // Five thousand bytes, far over the threshold, are neither queued nor kept for later.
    f.feed(rawFrame(5000, 1));
    QCOMPARE(f.rx->accumulated(), 0);
    QCOMPARE(f.out->queued(), 0);
    QCOMPARE(f.device->opens, 0);
}

void TestAudioReceiver::volumeReappliedUntilTaken() {
    Fixture f(false);
    // -750 is an attenuation, as VolumeToAttenuation produces elsewhere.
    f.out->SetVolume(-750); // before the output has a stream: only stored
    f.out->InitAudio(8000, 8, 1);
    f.rx->SetServerFormat(8000);
    QVERIFY(!f.out->volumeApplied());
    f.feed(caFrame("0,0,,,8,8000,1,20,"));
    QVERIFY(!f.out->volumeApplied()); // no audio yet, so no stream to take it
    // 1600 bytes reach the threshold, so a chunk and its stream now exist to take the volume.
    f.feed(rawFrame(1600, 2));
    QVERIFY(f.out->volumeApplied());
    QCOMPARE(f.device->last().volume, -750);
}

void TestAudioReceiver::subscriptionRequestMidStream() {
    Fixture f;
    int requests = 0;
    f.rx->OnSubscriptionRequest = [&](AudioReceiver&) { ++requests; };
    // Both requests sit between audio frames, and the audio around them is still cut into
    // 1600-byte chunks.
    QByteArray stream = rawFrame(1600, 1) + EncodeAudioFrame("QN") + rawFrame(1600, 2);
    stream += EncodeAudioFrame("QN"); // type only, no third byte
    // The last byte of the second request is held back, so that frame is incomplete and fires only
    // once the next feed completes it.
    f.feed(stream.left(stream.size() - 1));
    QCOMPARE(requests, 1);
    QCOMPARE(f.chunkSizes(), (QList<int>{1600, 1600}));
    f.feed(stream.right(1));
    QCOMPARE(requests, 2);
}

void TestAudioReceiver::ignoredFrames_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("N = 0") << QByteArray();
    QTest::newRow("one byte") << QByteArray("C");
    QTest::newRow("lower case type") << QByteArray("ca 1,0,,,8,8000,1,0,xxxx");
    QTest::newRow("unknown type") << QByteArray("ZZ 1,0,,,8,8000,1,0,xxxx");
    QTest::newRow("type only") << QByteArray("CA");
}

void TestAudioReceiver::ignoredFrames() {
    QFETCH(QByteArray, body);
    Fixture f;
    // A percentage of 0 queues the following 10-byte frame at once, so a single 10-byte chunk
    // shows the reader found its start.
    f.feed(EncodeAudioFrame(body) + rawFrame(10, 1, 8000, 0));
    QCOMPARE(f.chunkSizes(), QList<int>{10}); // the next frame is still read correctly
}

void TestAudioReceiver::codecDefaultsInflate() {
    const QByteArray pcm(800, '\x70');
    // Each codec value here other than 0 and 2 is read as zlib; a fresh Fixture per value keeps
    // chunks from adding up.
    for (const QByteArray& codec : {QByteArray("x"), QByteArray(""), QByteArray("3"), QByteArray("1")}) {
        Fixture f;
        f.feed(caFrame("1," + codec + ",,,8,8000,1,0,", zlibOf(pcm)));
        QCOMPARE(f.chunks, QList<QByteArray>{pcm});
    }
}

void TestAudioReceiver::brokenPayloadsKeepAccumulator() {
    Fixture f;
    f.feed(rawFrame(1000, 1));
    // Payloads that fail to decode add nothing and leave the 1000 gathered bytes in place.
    f.feed(caFrame("1,1,,,8,8000,2,20,", "garbage, not zlib"));
    f.feed(caFrame("1,2,,,8,8000,3,20,", QByteArray(64, 'g'))); // less than one GSM block
    QCOMPARE(f.rx->accumulated(), 1000);
    f.feed(rawFrame(600, 4));
    // 1000 + 600 reaches the 1600-byte threshold and goes out as one chunk.
    QCOMPARE(f.chunkSizes(), QList<int>{1600});
}

void TestAudioReceiver::gsmChunk() {
    // Five blocks of 320 samples are 1600 samples, 3200 bytes at 16 bits.
    const QByteArray payload = GsmStreamEncoder().Encode(QList<qint16>(5 * 320, 0)); // five blocks
    Fixture f;
    // 8000 × 20 % = 1600: five blocks give 3200 bytes of 16-bit PCM, one chunk.
    f.feed(caFrame("1,2,,,16,8000,9,20,", payload + QByteArray(10, 'x')));
    QCOMPARE(f.chunkSizes(), QList<int>{3200});
    QCOMPARE(f.formats.value(0), (WaveFormat{8000, 16, 1}));
}

void TestAudioReceiver::gsmStreamEnds_data() {
    QTest::addColumn<QByteArray>("between");
    QTest::addColumn<bool>("reconnect");
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("fresh");
    // fresh says whether the second payload must decode as if from a new decoder, or as the
    // continuation of the first.
    QTest::newRow("stream goes on") << QByteArray() << false << 8000 << false;
    // The server information's 8 bits are not the frames' format: the stream goes on.
    QTest::newRow("server information again") << QByteArray("info") << false << 8000 << false;
    QTest::newRow("flush mark") << caFrame("0,2,,,16,8000,2,0,") << false << 8000 << true;
    QTest::newRow("format change") << QByteArray() << false << 11025 << true;
    QTest::newRow("codec change") << caFrame("1,0,,,16,8000,2,0,", QByteArray(320, '\0')) << false << 8000
                                  << true;
    QTest::newRow("new connection") << QByteArray() << true << 8000 << true;
}

void TestAudioReceiver::gsmStreamEnds() {
    QFETCH(QByteArray, between);
    QFETCH(bool, reconnect);
    QFETCH(int, rate);
    QFETCH(bool, fresh);
    QVector<qint16> voice(3200);
    for (int i = 0; i < voice.size(); ++i)
        voice[i] = qint16(6000 * std::sin(2 * M_PI * (300 + i / 8.0) * i / 8000.0));
    const QByteArray stream = GsmStreamEncoder().Encode(voice);
    // The encoded stream split into two payloads at byte 325.
    const QByteArray first = stream.first(325), second = stream.sliced(325);
    // What the second payload decodes to as the stream's continuation, and on a fresh state.
    CaFrame f;
    f.codec = 2;
    f.payload = first;
    CaDecoder dec;
    QByteArrayView out;
    QVERIFY(dec.decode(f, out));
    f.payload = second;
    QVERIFY(dec.decode(f, out));
    const QByteArray continued = out.toByteArray();
    CaDecoder alone;
    QVERIFY(alone.decode(f, out));
    const QByteArray afresh = out.toByteArray();
    QVERIFY(continued != afresh);

    Fixture f2;
    f2.feed(caFrame("1,2,,,16,8000,1,0,", first));
    // The "info" row announces the format through SetServerFormat instead of feeding bytes.
    if (between == "info")
        f2.rx->SetServerFormat(8000);
    else
        f2.feed(between);
    if (reconnect)
        f2.rx->Reset();
    // The rate is 11025 only in the "format change" row; the others keep 8000 Hz 16-bit.
    f2.feed(caFrame("1,2,,,16," + QByteArray::number(rate) + ",3,0,", second));
    QCOMPARE(f2.chunks.last(), fresh ? afresh : continued);
}

void TestAudioReceiver::resetForgetsPartialFrameAndPcm() {
    Fixture f;
    f.feed(rawFrame(1000, 1));
    const QByteArray next = rawFrame(1000, 2);
    // Half of the next frame is left waiting in the parser.
    f.feed(next.left(500));
    f.rx->Reset();
    QCOMPARE(f.rx->accumulated(), 0);
    // After Reset this frame is read from its own header; the single 1600-byte chunk shows that
    // both the half frame and the 1000 gathered bytes were dropped, not flushed.
    f.feed(rawFrame(1600, 3));
    QCOMPARE(f.chunkSizes(), QList<int>{1600});
}

QTEST_GUILESS_MAIN(TestAudioReceiver)
#include "tst_audioreceiver.moc"
