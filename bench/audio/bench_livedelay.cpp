// The delay the client adds between an audio frame's arrival and its first sample leaving the
// sound device, measured on a private PulseAudio null sink: the frame goes through the receiver,
// the output queue and a Qt Multimedia player; the sink's monitor is recorded and the tone's
// onset is timed by when its recorded bytes reach this process. That includes the recorder's own
// capture latency (about 20 ms), so the figure is an upper bound.
#include "audio/core/audioframeparser.h"
#include "audio/core/cadecoder.h"
#include "audio/core/soundform.h"
#include "audio/device/qtaudiodevice.h"
#include "common/pumpwait.h"
#include "pacedaudioserver.h"
#include "pulsenullsink.h"
#include "session/audio/audiochannel.h"
#include "session/audio/audioreceiver.h"
#include "streamcheck.h"
#include "tools/auction-house/audio/gsmstreamencoder.h"

#include <QCoreApplication>
#include <QMediaDevices>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

using namespace qev;

namespace {

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// 200 ms of a loud 1 kHz tone as one raw 8-bit frame that makes a chunk by itself.
QByteArray toneFrame() {
    QByteArray pcm(1600, '\0');
    for (int i = 0; i < pcm.size(); ++i)
        pcm[i] = char(128 + int(110 * std::sin(2 * M_PI * 1000 * i / 8000.0)));
    return EncodeAudioFrame(QByteArray("CA 1,0,,,8,8000,1,20," + pcm));
}

qsizetype onsetFrom(const QByteArray& rec, qsizetype from) {
    for (qsizetype i = from & ~qsizetype(1); i + 1 < rec.size(); i += 2) {
        if (qAbs(qFromLittleEndian<qint16>(rec.constData() + i)) > 3000)
            return i;
    }
    return -1;
}

} // namespace

namespace {

PulseNullSink& Pulse() {
    static PulseNullSink pulse;
    return pulse;
}

bool PulseReady() {
    static bool ready =
        Pulse().start() && PumpWait([] { return !QMediaDevices::defaultAudioOutput().isNull(); }, 10000);
    return ready;
}

// A voice-like GSM stream (two crossing sweeps with a swell), as one continuous encoding.
QByteArray voiceStream(int blocks) {
    QVector<qint16> voice(blocks * 320);
    double up = 0, down = 0;
    for (int i = 0; i < voice.size(); ++i) {
        const double t = std::fmod(i / 8000.0, 4.0) / 4.0; // the sweeps repeat every 4 s
        up += 2 * M_PI * (200 + 1000.0 * t) / 8000;
        down += 2 * M_PI * (1100 - 800.0 * t) / 8000;
        const double swell = 0.65 + 0.35 * std::sin(2 * M_PI * 3.7 * i / 8000);
        voice[i] = qint16(swell * (6000 * std::sin(up) + 3500 * std::sin(down)));
    }
    return GsmStreamEncoder().Encode(voice);
}

} // namespace

static void BM_FrameToDeviceNullSink(benchmark::State& state) {
    PulseNullSink& pulse = Pulse();
    static bool ready = PulseReady() && pulse.startRecording();
    if (!ready) {
        state.SkipWithError("no PulseAudio null sink");
        return;
    }
    TSoundForm out(std::make_unique<QtAudioDevice>());
    out.InitAudio(8000, 8, 1);
    AudioReceiver rx(out);
    rx.SetServerFormat(8000);
    const QByteArray frame = toneFrame();
    double worst = 0;
    for (auto _ : state) {
        PumpFor(400);
        const qsizetype from = pulse.recorded().size();
        const qint64 t0 = nowNs();
        rx.HandleBytes(frame);
        qsizetype onset = -1;
        PumpWait([&] { return (onset = onsetFrom(pulse.recorded(), from)) >= 0; }, 3000);
        const double seconds = onset >= 0 ? (pulse.arrivalNs(onset) - t0) / 1e9 : 3.0;
        worst = qMax(worst, seconds);
        if (qEnvironmentVariableIsSet("QEV_BENCH_VERBOSE"))
            fprintf(stderr, "delay %.1f ms backlog %lld queued %d\n", seconds * 1000,
                    static_cast<long long>(out.backlog()), int(out.queued()));
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
}
BENCHMARK(BM_FrameToDeviceNullSink)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

// The auctioneer's voice for a while, GSM in 200 ms frames from a server thread in real time,
// through the channel and the output into the null sink, recorded at 8 kHz and laid against a
// continuous decode of the same stream. Arg 0: 60 s of steady play. Arg 1: 20 s with an arrival
// stall of 1.5 s at 10 s (what was held back then arrives at once). Counters: the client's delay
// per 40 ms window (from the frame's write on the server's socket to its first sample recorded
// from the sink's monitor, recorder latency included: an upper bound), mean and worst; before
// the stall, right after it and 5 s later; jumps (samples skipped or inserted after the first
// 200 ms), windows intact and the whole-stream correlation.
static void BM_LiveVoiceNullSink(benchmark::State& state) {
    if (!PulseReady()) {
        state.SkipWithError("no PulseAudio null sink");
        return;
    }
    const bool stall = state.range(0) == 1;
    const int seconds = stall ? 20 : 60;
    constexpr int kStallAtMs = 10000, kStallMs = 1500, kRate = 8000, kWindow = 320;
    const QByteArray stream = voiceStream(seconds * 25);
    CaFrame whole;
    whole.codec = CaFrame::Gsm;
    whole.payload = stream;
    CaDecoder reference;
    QByteArrayView decoded;
    reference.decode(whole, decoded);
    const QVector<qint16> ref = SamplesOf(decoded.toByteArray());
    for (auto _ : state) {
        PacedAudioServer::Plan plan;
        plan.stream = stream;
        if (stall) {
            plan.stallAtMs = kStallAtMs;
            plan.stallMs = kStallMs;
        }
        PacedAudioServer server(plan);
        PulseNullSink& pulse = Pulse();
        if (!server.Start() || !pulse.startRecording(kRate)) {
            state.SkipWithError("server or recorder did not start");
            return;
        }
        PumpFor(300);
        TSoundForm out(std::make_unique<QtAudioDevice>());
        AudioChannel channel(out);
        channel.SiteIdentifier = [] { return QByteArray("QEV"); };
        channel.LaneCode = [](int) -> std::optional<QByteArray> { return QByteArray("A1"); };
        channel.SetServerSampleRate(kRate);
        channel.SetAudioVolume(0);
        channel.SetAudioWanted(true);
        channel.OpenIfDue(QStringLiteral("127.0.0.1"), QString::number(server.Port()), false);
        if (!PumpWait([&] { return server.finished(); }, (seconds + 20) * 1000)) {
            state.SkipWithError("the server did not finish");
            return;
        }
        PumpWait([&] { return out.buffer() && out.buffer()->Dry(); }, 5000);
        PumpFor(500);
        const LivePcmBuffer::Stats stats = out.buffer() ? out.buffer()->stats() : LivePcmBuffer::Stats{};
        channel.close();
        const QByteArray rec = pulse.stopRecording();
        const StreamCheck check = CheckContinuity(ref, rec, kRate, 200, 40, stall ? 2500 : 60);
        const QList<qint64> sentAt = server.sentAtNs();
        // Window w covers reference samples from 200 ms + w × 40 ms; frame f holds samples f × 1600 on.
        QList<QPair<qint64, double>> delays; // frame's due time (ms), delay (ms)
        for (int w = 0; w < check.offsets.size(); ++w) {
            const qsizetype first = kRate / 5 + qsizetype(w) * kWindow;
            const int frame = int(first / 1600);
            if (check.offsets[w] < 0 || frame >= sentAt.size())
                continue;
            const qint64 heard = pulse.arrivalNs(2 * (first + check.offsets[w]));
            if (heard < 0)
                continue;
            // The sample's own place in the frame is played that much later than the frame's start.
            const double within = double(first % 1600) * 1000 / kRate;
            delays.append({qint64(frame) * 200, (heard - sentAt[frame]) / 1e6 - within});
        }
        const auto stat = [&](qint64 from, qint64 to, bool worst) {
            double sum = 0, most = 0;
            int n = 0;
            for (const auto& [due, d] : delays) {
                if (due >= from && due < to) {
                    sum += d;
                    most = qMax(most, d);
                    ++n;
                }
            }
            return n == 0 ? -1.0 : worst ? most : sum / n;
        };
        const qint64 end = qint64(seconds) * 1000;
        if (stall) {
            state.counters["before_ms"] = stat(kStallAtMs - 5000, kStallAtMs, false);
            state.counters["right_after_ms"] = stat(kStallAtMs, kStallAtMs + kStallMs + 400, false);
            state.counters["after_5s_ms"] =
                stat(kStallAtMs + kStallMs + 5000, kStallAtMs + kStallMs + 6000, false);
        } else {
            state.counters["delay_mean_ms"] = stat(0, end, false);
            state.counters["delay_worst_ms"] = stat(0, end, true);
        }
        state.counters["jumps"] = check.jumps;
        state.counters["intact_pct"] = check.windows > 0 ? 100.0 * check.intact / check.windows : 0;
        state.counters["correlation"] = check.correlation;
        state.counters["cuts"] = stats.cuts;
        if (qEnvironmentVariableIsSet("QEV_BENCH_VERBOSE"))
            fprintf(stderr, "%s\n", qPrintable(check.describe(kRate)));
        state.SetIterationTime(qMax(0.0, stat(0, end, false)) / 1000);
    }
}
BENCHMARK(BM_LiveVoiceNullSink)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
