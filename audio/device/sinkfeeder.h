#pragma once

#include "audio/core/livepcmbuffer.h"
#include "audio/core/waveimage.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

namespace qev {

// The live audio stream's side on the audio thread: one QAudioSink in push mode, topped up from
// the stream's LivePcmBuffer every refresh, so a busy GUI thread never starves the device. Every
// method but the atomics' readers runs on the audio thread.
class SinkFeeder final : public QObject {
    Q_OBJECT
public:
    static constexpr int kBufferMs = 100;
    static constexpr int kRefreshMs = 10;

    explicit SinkFeeder(const QAudioDevice& device);
    ~SinkFeeder() override;

    bool start(const WaveFormat& format, std::shared_ptr<LivePcmBuffer> buffer);
    void halt();
    void feed();
    void setGain(double gain);

    bool playing() const { return m_playing.load(); }
    qint64 held() const { return m_held.load(); }

private:
    void stateChanged(QAudio::State state);

    QAudioDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QTimer> m_refresh;
    QIODevice* m_io = nullptr; // owned by m_sink
    std::shared_ptr<LivePcmBuffer> m_buffer;
    WaveFormat m_format;
    QByteArray m_carry; // read from the buffer, not yet taken by the sink
    QByteArray m_scratch;
    double m_gain = 1.0;
    std::atomic<bool> m_playing{false};
    std::atomic<qint64> m_held{0};
};

} // namespace qev
