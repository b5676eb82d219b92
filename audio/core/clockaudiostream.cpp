/*
 * A test stream whose playback runs on the injectable clock. The time since Start converts to
 * bytes due, and those bytes are drawn from a held buffer that Refresh tops up from the
 * LivePcmBuffer. Any shortfall is counted as a gap and heard as silence.
 */
#include "audio/core/clockaudiostream.h"

#include "common/clock.h"

namespace qev {

ClockAudioStream::ClockAudioStream(std::shared_ptr<ClockStreamState> state, int bufferMs)
    : m_state(std::move(state))
    , m_bufferMs(bufferMs) {
    // The exists flag lets the device skip this stream once it is destroyed.
    m_state->exists = true;
}

ClockAudioStream::~ClockAudioStream() {
    m_state->exists = false;
    m_state->playing = false;
}

bool ClockAudioStream::Start(const WaveFormat& format, std::shared_ptr<LivePcmBuffer> buffer) {
    if (m_state->failNextStart) {
        m_state->failNextStart = false;
        return false;
    }
    if (!format.playable() || !buffer)
        return false;
    m_buffer = std::move(buffer);
    m_state->format = format;
    m_state->startedAtMs = Clock::current().nowMs();
    m_state->playing = true;
    ++m_state->starts;
    // A restart begins with an empty hold and a zero played count, so bytes due are measured from
    // this start.
    m_held.clear();
    m_playedBytes = 0;
    Refresh();
    return true;
}

void ClockAudioStream::Stop() {
    if (!m_state->playing)
        return;
    // Accounts for the playing time up to this moment before what is held is dropped.
    advance();
    m_state->playing = false;
    ++m_state->stops;
    m_held.clear();
}

void ClockAudioStream::advance() const {
    if (!m_state->playing)
        return;
    const WaveFormat& f = m_state->format;
    const qint64 align = qMax(1, f.blockAlign());
    const qint64 due =
        (Clock::current().nowMs() - m_state->startedAtMs) * f.bytesPerSecond() / 1000 / align * align;
    const qint64 delta = due - m_playedBytes;
    if (delta <= 0)
        return;
    m_playedBytes = due;
    const qint64 take = qMin<qint64>(delta, m_held.size());
    m_state->heard.append(m_held.constData(), qsizetype(take));
    m_held.remove(0, qsizetype(take));
    // A shortfall is filled with silence: 0x80 for 8-bit samples, zero bytes otherwise.
    if (take < delta) {
        ++m_state->gaps;
        m_state->heard.append(QByteArray(qsizetype(delta - take), f.bits == 8 ? char(0x80) : char(0)));
    }
}

qint64 ClockAudioStream::Held() const {
    advance();
    return m_held.size();
}

bool ClockAudioStream::HoldsSound() const {
    return m_state->playing && m_buffer && !m_buffer->Dry();
}

void ClockAudioStream::Refresh() {
    advance();
    if (!m_state->playing || !m_buffer)
        return;
    const WaveFormat& f = m_state->format;
    const qint64 align = qMax(1, f.blockAlign());
    // The room is the device buffer length in whole blocks minus what is already held; 100 ms at
    // 176400 bytes per second is 17640 bytes.
    const qint64 room = f.bytesPerSecond() * m_bufferMs / 1000 / align * align - m_held.size();
    if (room <= 0)
        return;
    QByteArray buf(qsizetype(room), Qt::Uninitialized);
    // Only the byte count that Read returns is appended, so a dry buffer adds nothing.
    m_held.append(buf.constData(), m_buffer->Read(buf.data(), buf.size(), m_held.size()));
}

bool ClockAudioStream::SetVolume(int attenuation) {
    m_state->volume = attenuation;
    return true;
}

} // namespace qev
