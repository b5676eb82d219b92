/*
 * Forwards a live stream's calls to a SinkFeeder that lives on the audio thread. Start and Stop
 * block until the feeder has run them, Wake and SetVolume are only posted to it, and IsPlaying and
 * Held read the feeder's atomics directly. The destructor stops the feeder and leaves its deletion
 * to the audio thread.
 */
#include "audio/device/qtaudiostream.h"

#include "audio/device/sinkfeeder.h"

#include <QMetaObject>

namespace qev {

QtAudioStream::QtAudioStream(const QAudioDevice& device, QThread* thread)
    : m_feeder(new SinkFeeder(device)) {
    m_feeder->moveToThread(thread);
}

QtAudioStream::~QtAudioStream() {
    // The sink and its timer belong to the audio thread: they end there, then the feeder itself.
    Stop();
    // This is queued after the blocking Stop, so the feeder is deleted on its own thread once its
    // pending calls have run.
    m_feeder->deleteLater();
}

QAudioFormat QtAudioStream::FormatOf(const WaveFormat& f) {
    QAudioFormat q;
    if (!f.playable())
        return q;
    q.setSampleRate(f.rate);
    q.setChannelCount(f.channels);
    // Any playable format whose bits are not 8 is played as 16-bit signed samples.
    q.setSampleFormat(f.bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return q;
}

bool QtAudioStream::Start(const WaveFormat& format, std::shared_ptr<LivePcmBuffer> buffer) {
    bool ok = false;
    QMetaObject::invokeMethod(
        m_feeder, [&] { ok = m_feeder->start(format, std::move(buffer)); }, Qt::BlockingQueuedConnection);
    return ok;
}

void QtAudioStream::Stop() {
    QMetaObject::invokeMethod(
        m_feeder, [this] { m_feeder->halt(); }, Qt::BlockingQueuedConnection);
}

bool QtAudioStream::IsPlaying() const {
    return m_feeder->playing();
}

void QtAudioStream::Wake() {
    // The lambda captures the feeder and not this, because the stream may be destroyed before the
    // queued call runs.
    SinkFeeder* feeder = m_feeder;
    QMetaObject::invokeMethod(
        feeder, [feeder] { feeder->feed(); }, Qt::QueuedConnection);
}

qint64 QtAudioStream::Held() const {
    return m_feeder->held();
}

bool QtAudioStream::SetVolume(int attenuation) {
    const double gain = AttenuationToGain(attenuation);
    SinkFeeder* feeder = m_feeder;
    QMetaObject::invokeMethod(
        feeder, [feeder, gain] { feeder->setGain(gain); }, Qt::QueuedConnection);
    // The gain is set later on the audio thread, so true only means the change was posted.
    return true;
}

} // namespace qev
