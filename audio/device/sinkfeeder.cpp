#include "audio/device/sinkfeeder.h"

#include "audio/device/qtaudiostream.h"

namespace qev {

SinkFeeder::SinkFeeder(const QAudioDevice& device)
    : m_device(device) {}

SinkFeeder::~SinkFeeder() {
    halt();
}

void SinkFeeder::halt() {
    m_playing = false;
    m_held = 0;
    m_refresh.reset();
    m_io = nullptr;
    m_carry.clear();
    m_buffer.reset();
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.reset();
    }
}

bool SinkFeeder::start(const WaveFormat& format, std::shared_ptr<LivePcmBuffer> buffer) {
    const QAudioFormat qf = QtAudioStream::FormatOf(format);
    if (!qf.isValid() || !buffer)
        return false;
    halt();
    m_format = format;
    m_buffer = std::move(buffer);
    m_sink = std::make_unique<QAudioSink>(m_device, qf);
    // A short device buffer: whatever it holds can no longer be dropped when the voice falls behind.
    m_sink->setBufferSize(qsizetype(format.bytesPerSecond() * kBufferMs / 1000));
    m_sink->setVolume(m_gain);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &SinkFeeder::stateChanged);
    m_io = m_sink->start();
    if (!m_io || m_sink->error() != QAudio::NoError) {
        halt();
        return false;
    }
    m_playing = true;
    m_refresh = std::make_unique<QTimer>();
    m_refresh->setTimerType(Qt::PreciseTimer);
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh.get(), &QTimer::timeout, this, &SinkFeeder::feed);
    m_refresh->start();
    feed();
    return true;
}

void SinkFeeder::feed() {
    if (!m_playing || !m_io || !m_buffer)
        return;
    const qint64 align = qMax(1, m_format.blockAlign());
    qint64 room = m_sink->bytesFree() / align * align;
    // What the sink did not take last time goes first, so no byte is lost or reordered.
    if (!m_carry.isEmpty() && room > 0) {
        const qint64 written =
            qMax<qint64>(0, m_io->write(m_carry.constData(), qMin<qint64>(room, m_carry.size())));
        m_carry.remove(0, qsizetype(written));
        room -= written;
    }
    if (m_carry.isEmpty() && room > 0) {
        // Audio as far as there is room; silence only to keep the sink from running dry.
        m_scratch.resize(qsizetype(room));
        const qsizetype n = m_buffer->Read(m_scratch.data(), m_scratch.size(),
                                           qMax<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree()));
        const qint64 written = n > 0 ? qMax<qint64>(0, m_io->write(m_scratch.constData(), n)) : 0;
        if (written < n)
            m_carry = m_scratch.sliced(qsizetype(written), n - qsizetype(written));
    }
    m_held = qMax<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree()) + m_carry.size();
}

void SinkFeeder::stateChanged(QAudio::State state) {
    // Running dry is an underrun, not an end: the stream goes on with the next write. Only a
    // sound server that went away ends it.
    if (state == QAudio::StoppedState && m_sink && m_sink->error() != QAudio::NoError && m_playing)
        halt();
}

void SinkFeeder::setGain(double gain) {
    m_gain = gain;
    if (m_sink)
        m_sink->setVolume(m_gain);
}

} // namespace qev
