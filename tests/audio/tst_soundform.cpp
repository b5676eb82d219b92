#include "audio/core/clockaudiodevice.h"
#include "audio/core/soundform.h"
#include "common/clock.h"

#include <QTest>

using namespace qev;

namespace {

// 8000 Hz, 8-bit mono: 8 bytes a millisecond.
QByteArray chunkMs(int ms, char tag) {
    return QByteArray(ms * 8, tag);
}

// What was heard as runs of equal bytes, "<tag><ms>", with "-" for silence: "-60 a200 b200".
QByteArray runs(const QByteArray& heard, int bytesPerMs = 8) {
    QByteArray s;
    for (qsizetype i = 0; i < heard.size();) {
        qsizetype j = i;
        while (j < heard.size() && heard[j] == heard[i])
            ++j;
        if (!s.isEmpty())
            s += ' ';
        // Silence of either width: 0x80 at 8 bits, 0 at 16.
        const bool silent = heard[i] == char(0x80) || heard[i] == '\0';
        s += (silent ? '-' : heard[i]) + QByteArray::number((j - i) / bytesPerMs);
        i = j;
    }
    return s;
}

// The heard timeline without the silence after the last audio.
QByteArray voice(const QByteArray& heard, int bytesPerMs = 8) {
    QByteArray r = runs(heard, bytesPerMs);
    const qsizetype last = r.lastIndexOf(' ');
    if (last >= 0 && r.at(last + 1) == '-')
        r.truncate(last);
    return r;
}

struct Fixture {
    ManualClock clock;
    ScopedClock scoped{clock};
    ClockAudioDevice* device = nullptr;
    std::unique_ptr<TSoundForm> out;
    int mostPlaying = 0; // streams playing at one time, at worst

    explicit Fixture(bool failOpen = false) {
        auto d = std::make_unique<ClockAudioDevice>();
        d->failOpen = failOpen;
        device = d.get();
        out = std::make_unique<TSoundForm>(std::move(d));
    }
    void start() { out->InitAudio(8000, 8, 1); }
    // Moves the clock in the device's 10 ms pulls.
    void advance(int ms) {
        for (int t = 0; t < ms; t += 10) {
            clock.advance(qMin(10, ms - t));
            device->Refresh();
            note();
        }
    }
    void queue(int ms, char tag) {
        out->QueueChunk(0, chunkMs(ms, tag));
        note();
    }
    void note() {
        int playing = 0;
        for (int i = 0; i < device->streams(); ++i)
            playing += device->state(i).exists && device->state(i).playing;
        mostPlaying = qMax(mostPlaying, playing);
    }
};

} // namespace

class TestSoundForm : public QObject {
    Q_OBJECT
private slots:
    void chunksFollowEachOtherGapless_data();
    void chunksFollowEachOtherGapless();
    void burstDropsOldestAndDelayStaysBounded();
    void dryStreamRestartsBehindLead();
    void formatChangeStartsAStreamOfItsOwn();
    void formatChangeTwiceDropsTheOldest();
    void delayAfterArrivalStall_data();
    void delayAfterArrivalStall();
    void resetDropsWaitingAndHeldAudio();
    void volumeBeforeStart();
    void volumeLevels_data();
    void volumeLevels();
    void failedDevicePlaysNothing();
    void notStartedQueuesNothing();
    void initTwiceThrows();
    void failedStartDropsOnlyThatChunk();
    void finalizeStopsTheStream();
};

void TestSoundForm::chunksFollowEachOtherGapless_data() {
    // Arrival times (ms) of six 200 ms chunks.
    QTest::addColumn<QList<int>>("arrivals");
    QTest::newRow("steady pace") << QList<int>{0, 200, 400, 600, 800, 1000};
    QTest::newRow("each up to 50 ms late") << QList<int>{0, 250, 430, 650, 810, 1050};
    QTest::newRow("two at a time") << QList<int>{0, 0, 400, 400, 800, 800};
    QTest::newRow("one early, one late") << QList<int>{0, 150, 450, 600, 790, 1040};
    QTest::newRow("one held up 150 ms (busy GUI thread)") << QList<int>{0, 200, 400, 750, 800, 1000};
}

void TestSoundForm::chunksFollowEachOtherGapless() {
    QFETCH(QList<int>, arrivals);
    Fixture f;
    f.start();
    int now = 0;
    const QByteArray tags = "abcdef";
    for (int i = 0; i < arrivals.size(); ++i) {
        f.advance(arrivals[i] - now);
        now = arrivals[i];
        f.queue(200, tags[i]);
    }
    f.advance(1500);
    // One stream, one chunk after another: no gap, nothing on top of another, nothing dropped.
    QCOMPARE(voice(f.device->heard()), QByteArray("-250 a200 b200 c200 d200 e200 f200"));
    QCOMPARE(f.device->last().gaps, 0);
    QCOMPARE(f.out->buffer()->stats().cuts, 0);
    QCOMPARE(f.device->streams(), 1);
    QCOMPARE(f.mostPlaying, 1);
}

void TestSoundForm::burstDropsOldestAndDelayStaysBounded() {
    const qint64 bound = TSoundForm::kMaxBacklogMs * 8;
    {
        Fixture f;
        f.start();
        for (char c : QByteArray("abcdefghij")) {
            f.queue(200, c);
            QVERIFY(f.out->backlog() <= bound);
        }
        // The newest audio survives whole; the lead and the oldest went first.
        f.advance(2000);
        QCOMPARE(voice(f.device->heard()), QByteArray("-100 g150 h200 i200 j200"));
    }
    // A steady over-supply never lets the delay grow past the bound either.
    Fixture g;
    g.start();
    for (int i = 0; i < 40; ++i) {
        g.queue(200, char('a' + i % 26));
        g.advance(100);
        QVERIFY(g.out->backlog() <= bound);
    }
}

void TestSoundForm::dryStreamRestartsBehindLead() {
    Fixture f;
    f.start();
    f.queue(100, 'a');
    f.advance(1000); // the voice pauses
    f.queue(100, 'b');
    f.advance(500);
    // The device played silence meanwhile: it holds 40 ms of it when b comes, b waits 210 more.
    QCOMPARE(voice(f.device->heard()), QByteArray("-250 a100 -900 b100"));
    QCOMPARE(f.device->last().gaps, 0); // the device itself never ran dry
    QCOMPARE(f.device->streams(), 1);
}

void TestSoundForm::delayAfterArrivalStall_data() {
    // 200 ms chunks every 200 ms; from 3 s on nothing arrives for `stall` ms (while the device goes
    // on playing: it does not wait for the GUI thread); then the chunks held back arrive at once
    // (`burst`) or are lost, and the steady pace goes on.
    QTest::addColumn<int>("stall");
    QTest::addColumn<bool>("burst");
    QTest::newRow("150 ms, one chunk late") << 150 << true;
    QTest::newRow("200 ms, two chunks at once") << 200 << true;
    QTest::newRow("500 ms, burst") << 500 << true;
    QTest::newRow("1.5 s, burst") << 1500 << true;
    QTest::newRow("1.5 s, lost") << 1500 << false;
    QTest::newRow("5 s, burst") << 5000 << true;
}

void TestSoundForm::delayAfterArrivalStall() {
    QFETCH(int, stall);
    QFETCH(bool, burst);
    constexpr int kChunkMs = 200, kStallAt = 3000, kEnd = 14000;
    Fixture f;
    f.start();
    struct Sent {
        int at = 0;   // arrival, ms after the stream started
        char tag = 0; // fills the chunk
    };
    QList<Sent> sent;
    int now = 0;
    for (int due = 0, n = 0; due < kEnd; due += kChunkMs, ++n) {
        const bool held = due >= kStallAt && due < kStallAt + stall;
        if (held && !burst)
            continue;
        const int at = held ? kStallAt + stall : due;
        f.advance(at - now);
        now = qMax(now, at);
        const char tag = char(1 + n % 100); // never the silence byte
        f.queue(kChunkMs, tag);
        sent.append({now, tag});
    }
    f.advance(1000);
    // Each chunk's delay: where its first byte would have played, less its arrival.
    const QByteArray heard = f.device->heard();
    qsizetype from = 0;
    QList<QPair<int, int>> delays; // arrival, delay
    for (const Sent& s : sent) {
        const qsizetype at = heard.indexOf(s.tag, from);
        if (at < 0)
            continue; // dropped whole
        qsizetype end = at;
        while (end < heard.size() && heard[end] == s.tag)
            ++end;
        const qsizetype missing = kChunkMs * 8 - (end - at);
        delays.append({s.at, int((at - missing) / 8) - s.at});
        from = end;
    }
    const auto delayAround = [&](int t) {
        int worst = 0;
        for (const auto& [at, d] : delays) {
            if (at >= t && at < t + 1000)
                worst = qMax(worst, d);
        }
        return worst;
    };
    // Before the stall the delay is the lead exactly; nothing was cut and the voice never broke.
    for (const auto& [at, d] : delays) {
        if (at < kStallAt)
            QCOMPARE(d, TSoundForm::kLeadMs);
    }
    // Right after it the delay is bounded...
    QVERIFY2(delayAround(kStallAt + stall) <= TSoundForm::kMaxBacklogMs + 100,
             qPrintable(QString::number(delayAround(kStallAt + stall))));
    // ...and 5 s later back at the steady level.
    QCOMPARE(delayAround(kStallAt + stall + 5000), TSoundForm::kLeadMs);
    QCOMPARE(f.device->last().gaps, 0); // the device never ran dry
    QCOMPARE(f.device->streams(), 1);
}

void TestSoundForm::formatChangeStartsAStreamOfItsOwn() {
    Fixture f;
    f.start();
    QCOMPARE(f.device->primaryFormat, (WaveFormat{8000, 8, 1}));
    f.queue(200, 'a');
    f.advance(100);
    f.out->SetPcmFormat(8000, 16, 1);
    QCOMPARE(f.device->primaryFormat, (WaveFormat{8000, 16, 1}));
    // 3201 bytes: the stray byte would shift every later sample, so it is left out.
    f.out->QueueChunk(0, QByteArray(3201, 'b'));
    f.note();
    QVERIFY(f.out->draining());
    f.advance(600);
    QCOMPARE(f.device->streams(), 2);
    // The old stream plays what it held in its own format, to the end...
    QCOMPARE(f.device->state(0).format, (WaveFormat{8000, 8, 1}));
    QCOMPARE(voice(f.device->state(0).heard), QByteArray("-250 a200"));
    // ...and the new one, started at 100 ms, waits for it: b follows a at 450 ms, no overlap.
    QCOMPARE(f.device->state(1).format, (WaveFormat{8000, 16, 1}));
    QCOMPARE(voice(f.device->state(1).heard, 16), QByteArray("-350 b200"));
    // The old stream ends at the next chunk once it has nothing left.
    f.out->QueueChunk(1, QByteArray(320, 'c'));
    QVERIFY(!f.out->draining());
    QCOMPARE(f.device->state(0).stops, 1);
    QVERIFY(!f.device->state(0).exists);
}

void TestSoundForm::formatChangeTwiceDropsTheOldest() {
    // Only one old stream plays out: a third format drops the first one's rest.
    Fixture f;
    f.start();
    f.queue(200, 'a');
    f.out->SetPcmFormat(8000, 16, 1);
    f.out->QueueChunk(0, QByteArray(3200, 'b'));
    f.out->SetPcmFormat(16000, 8, 1);
    f.out->QueueChunk(0, QByteArray(3200, 'c'));
    f.note();
    f.advance(1500);
    QCOMPARE(f.device->streams(), 3);
    QVERIFY(!f.device->state(0).exists);
    QCOMPARE(voice(f.device->state(0).heard), QByteArray(""));
    QCOMPARE(voice(f.device->state(1).heard, 16), QByteArray("-450 b200"));
    // c waits for b, which was 650 ms ahead when c came.
    QCOMPARE(voice(f.device->state(2).heard, 16), QByteArray("-650 c200"));
}

void TestSoundForm::resetDropsWaitingAndHeldAudio() {
    Fixture f;
    f.start();
    for (char c : QByteArray("abc"))
        f.queue(200, c);
    f.advance(50);
    f.out->ResetPlayback();
    QCOMPARE(f.out->queued(), 0);
    QCOMPARE(f.out->backlog(), 0);
    QVERIFY(!f.device->sounding());
    f.advance(500);
    f.queue(100, 'x');
    f.advance(500);
    QCOMPARE(runs(f.device->state(0).heard), QByteArray("-50"));
    QCOMPARE(voice(f.device->state(1).heard), QByteArray("-250 x100"));
}

void TestSoundForm::volumeBeforeStart() {
    Fixture f;
    f.out->SetVolume(-750);
    QVERIFY(!f.out->volumeApplied());
    f.start();
    f.queue(50, 'a');
    QCOMPARE(f.device->last().volume, -750);
    QVERIFY(f.out->volumeApplied());
    f.out->SetVolume(-1500);
    QCOMPARE(f.device->last().volume, -1500);
}

void TestSoundForm::volumeLevels_data() {
    QTest::addColumn<int>("attenuation");
    QTest::addColumn<double>("gain");
    QTest::newRow("level 0") << -10000 << 0.0;
    QTest::newRow("level 1") << -1500 << 0.177827941;
    QTest::newRow("level 2") << -750 << 0.421696503;
    QTest::newRow("level 3") << 0 << 1.0;
}

void TestSoundForm::volumeLevels() {
    QFETCH(int, attenuation);
    QFETCH(double, gain);
    QVERIFY(qAbs(AttenuationToGain(attenuation) - gain) < 1e-6);
    // Silence does not stop the live audio.
    Fixture f;
    f.start();
    f.out->SetVolume(attenuation);
    f.queue(50, 'a');
    QVERIFY(f.device->sounding());
}

void TestSoundForm::failedDevicePlaysNothing() {
    Fixture f(true);
    f.start();
    QVERIFY(f.out->started());
    for (int i = 0; i < 20; ++i)
        f.queue(10, 'a');
    QCOMPARE(f.out->queued(), 0);
    QCOMPARE(f.device->streams(), 0);
    f.out->SetVolume(0);
    QVERIFY(!f.out->volumeApplied());
}

void TestSoundForm::notStartedQueuesNothing() {
    Fixture f;
    for (int i = 0; i < 20; ++i)
        f.queue(10, 'a');
    QCOMPARE(f.out->queued(), 0);
    f.out->ResetPlayback();
    QCOMPARE(f.device->opens, 0);
    QCOMPARE(f.device->streams(), 0);
}

void TestSoundForm::initTwiceThrows() {
    Fixture f;
    f.start();
    try {
        f.out->InitAudio(8000, 8, 1);
        QFAIL("second InitAudio did not raise");
    } catch (const std::logic_error& e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("Already Initialized"));
    }
    f.out->FinalizeAudio();
    f.start(); // after finalising it may start again
    QVERIFY(f.out->started());
}

void TestSoundForm::failedStartDropsOnlyThatChunk() {
    Fixture f;
    f.start();
    f.device->failNextStart = true;
    f.queue(50, 'a');
    QCOMPARE(f.out->queued(), 0);
    f.queue(50, 'b');
    f.advance(400);
    QCOMPARE(voice(f.device->heard()), QByteArray("-250 b50"));
}

void TestSoundForm::finalizeStopsTheStream() {
    Fixture f;
    f.start();
    for (char c : QByteArray("abcdef"))
        f.queue(500, c);
    f.out->FinalizeAudio();
    QVERIFY(!f.out->started());
    QCOMPARE(f.out->queued(), 0);
    QVERIFY(!f.device->last().exists);
}

QTEST_GUILESS_MAIN(TestSoundForm)
#include "tst_soundform.moc"
