/*
 * Holds one live stream's waiting PCM as a queue of chunks shared by an appending thread and a
 * reading device thread, all under one mutex. Append queues whole-sample chunks, putting lead
 * silence ahead of them after a dry spell and trimming any backlog over the limit. Read hands
 * audio to the device, drops any excess that lasted a whole settle window, and pads with silence
 * up to the floor. The handed counter, m_held and m_audioEnd, all set by Read, are what Dry and
 * AheadMs judge the device's contents by.
 */
#include "audio/core/livepcmbuffer.h"

#include <cstring>

namespace qev {

LivePcmBuffer::LivePcmBuffer(const WaveFormat& format, const Policy& policy)
    : m_format(format)
    , m_policy(policy)
    , m_silence(format.bits == 8 ? char(0x80) : char(0)) {}

// Rounds down to whole frames, so that with a block align of 4, 10 bytes become 8.
qint64 LivePcmBuffer::alignDown(qint64 bytes) const {
    const qint64 align = qMax(1, m_format.blockAlign());
    return bytes / align * align;
}

// With 176400 bytes per second, 250 ms gives 44100 bytes, already a multiple of 4.
qint64 LivePcmBuffer::bytesOfMs(qint64 ms) const {
    return alignDown(m_format.bytesPerSecond() * ms / 1000);
}

bool LivePcmBuffer::dryLocked() const {
    // handed minus held is the device's play position at the last read, so audio ending at or
    // before it means the device holds only silence.
    return m_backlog == 0 && m_audioEnd <= m_stats.handed - m_held;
}

void LivePcmBuffer::Append(const QByteArray& pcm, int leadMs) {
    const qsizetype whole = qsizetype(alignDown(pcm.size()));
    if (whole <= 0)
        return;
    std::lock_guard lock(m_lock);
    qint64 lead = 0;
    if (dryLocked()) {
        // What the device still holds is silence: it counts towards the lead.
        lead = alignDown(bytesOfMs(leadMs < 0 ? m_policy.leadMs : leadMs) - m_held);
        if (lead > 0)
            m_queue.emplace_back(qsizetype(lead), m_silence);
        else
            lead = 0;
        m_backlog += lead;
    }
    m_queue.push_back(whole == pcm.size() ? pcm : pcm.first(whole));
    m_backlog += whole;
    // A lead asked for on purpose (behind another stream) is not trimmed away.
    const qint64 limit = qMax(bytesOfMs(m_policy.maxBacklogMs), lead + whole);
    if (m_backlog > limit && dropOldestLocked(m_backlog - limit) > 0)
        ++m_stats.cuts;
}

qint64 LivePcmBuffer::dropOldestLocked(qint64 bytes) {
    qint64 dropped = 0;
    // Aligning first means that only whole frames are dropped, which keeps later samples in step.
    bytes = alignDown(bytes);
    while (bytes > 0 && !m_queue.empty()) {
        const qint64 left = m_queue.front().size() - m_frontOffset;
        if (left <= bytes) {
            m_queue.pop_front();
            m_frontOffset = 0;
            bytes -= left;
            dropped += left;
        } else {
            m_frontOffset += qsizetype(bytes);
            dropped += bytes;
            bytes = 0;
        }
    }
    m_backlog -= dropped;
    m_stats.dropped += dropped;
    return dropped;
}

void LivePcmBuffer::Clear() {
    std::lock_guard lock(m_lock);
    m_queue.clear();
    m_frontOffset = 0;
    m_backlog = 0;
}

qint64 LivePcmBuffer::Backlog() const {
    std::lock_guard lock(m_lock);
    return m_backlog;
}

qsizetype LivePcmBuffer::Waiting() const {
    std::lock_guard lock(m_lock);
    return qsizetype(m_queue.size());
}

bool LivePcmBuffer::Dry() const {
    std::lock_guard lock(m_lock);
    return dryLocked();
}

qint64 LivePcmBuffer::AheadMs() const {
    std::lock_guard lock(m_lock);
    const qint64 rate = qMax<qint64>(1, m_format.bytesPerSecond());
    const qint64 audioInDevice = qMax<qint64>(0, m_audioEnd - (m_stats.handed - m_held));
    return (m_backlog + (m_backlog > 0 ? m_held : audioInDevice)) * 1000 / rate;
}

LivePcmBuffer::Stats LivePcmBuffer::stats() const {
    std::lock_guard lock(m_lock);
    return m_stats;
}

qsizetype LivePcmBuffer::Read(char* data, qsizetype size, qint64 held) {
    if (size <= 0)
        return 0;
    std::lock_guard lock(m_lock);
    // The quietest moment of the window tells how much of the delay is excess.
    const qint64 level = m_backlog + held;
    m_windowMin = m_windowMin < 0 ? level : qMin(m_windowMin, level);
    m_windowBytes += size;
    if (m_windowBytes >= bytesOfMs(m_policy.settleMs)) {
        m_stats.aheadMin = m_windowMin;
        // With a lead of 250 and slack of 100, a window whose lowest level was 500 ms drops 250
        // ms, which brings the delay back to the lead.
        if (m_backlog > 0 && m_windowMin > bytesOfMs(m_policy.leadMs + m_policy.slackMs) &&
            dropOldestLocked(m_windowMin - bytesOfMs(m_policy.leadMs)) > 0)
            ++m_stats.cuts;
        m_windowMin = -1;
        m_windowBytes = 0;
    }
    qsizetype done = 0;
    while (done < size && !m_queue.empty()) {
        const QByteArray& front = m_queue.front();
        const qsizetype n = qMin(size - done, front.size() - m_frontOffset);
        std::memcpy(data + done, front.constData() + m_frontOffset, size_t(n));
        done += n;
        m_frontOffset += n;
        if (m_frontOffset == front.size()) {
            m_queue.pop_front();
            m_frontOffset = 0;
        }
    }
    m_backlog -= done;
    if (done > 0) {
        m_audioEnd = m_stats.handed + done;
        m_voice = true;
    }
    // This can be negative when the device already holds more than the floor, and then no silence
    // is added.
    const qsizetype floor = qsizetype(qMin<qint64>(size, bytesOfMs(m_policy.floorMs) - held));
    if (done < floor) {
        std::memset(data + done, m_silence, size_t(floor - done));
        done = floor;
        // This counts a gap only when audio had been flowing and nothing waits, not when the
        // stream stays quiet.
        if (m_voice && m_queue.empty())
            ++m_stats.gaps;
        m_voice = false;
    }
    m_stats.handed += done;
    m_held = held + done;
    return done;
}

} // namespace qev
