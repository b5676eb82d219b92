#pragma once

#include "audio/core/waveimage.h"

#include <QByteArray>
#include <deque>
#include <mutex>

namespace qev {

// The waiting audio of one live stream, shared by the output, which appends chunks on the GUI
// thread, and the device, which reads on its own thread. It carries the delay policy:
//
// - The device is never starved: while no audio waits, a read adds silence until the device holds
//   floorMs, so the sound server never underruns and never has to resynchronise (which costs
//   samples); no more silence than that, since new audio has to queue behind it.
// - A stream that ran dry starts again with leadMs of sound (device buffer included) ahead of the
//   new audio; that lead is what absorbs late arrivals and a stalled GUI thread without a gap.
// - Waiting audio beyond maxBacklogMs is dropped, oldest first, at once (a burst after a stall).
// - When for settleMs of play the audio ahead never fell below leadMs + slackMs, the excess is
//   dropped from the oldest waiting audio: after a stall the delay returns to its steady level.
// In steady play neither drop happens, so nothing is skipped and nothing inserted.
class LivePcmBuffer {
public:
    struct Policy {
        int leadMs = 250;
        int maxBacklogMs = 750;
        int settleMs = 1000;
        int slackMs = 100;
        int floorMs = 40;
    };

    struct Stats {
        qint64 handed = 0;    // bytes given to the device, silence included
        qint64 dropped = 0;   // audio bytes dropped by the policy
        int cuts = 0;         // drops (each one a jump in the voice)
        int gaps = 0;         // times the device got silence while the voice was still going on
        qint64 aheadMin = -1; // bytes ahead of the device at the quietest read of the last window
    };

    LivePcmBuffer(const WaveFormat& format, const Policy& policy);
    LivePcmBuffer(const LivePcmBuffer&) = delete;
    LivePcmBuffer& operator=(const LivePcmBuffer&) = delete;

    const WaveFormat& format() const { return m_format; }

    // Appends a chunk of whole samples. After a dry spell the chunk goes behind silence, so that
    // at least leadMs (policy's lead when negative) are ahead of it.
    void Append(const QByteArray& pcm, int leadMs = -1);
    // Drops everything waiting.
    void Clear();
    // Bytes waiting, lead silence included, not yet handed to the device.
    qint64 Backlog() const;
    // Chunks (lead silence included) not wholly handed to the device.
    qsizetype Waiting() const;
    // No audio waiting and none left in the device (as of the last read).
    bool Dry() const;
    // Milliseconds of sound ahead of the device's play position (as of the last read).
    qint64 AheadMs() const;
    Stats stats() const;

    // Device side: fills data with up to size bytes of audio, then silence while the device would
    // hold less than floorMs; returns the bytes filled. held is what the device still holds
    // unplayed before this read.
    qsizetype Read(char* data, qsizetype size, qint64 held);

private:
    qint64 bytesOfMs(qint64 ms) const;
    qint64 alignDown(qint64 bytes) const;
    bool dryLocked() const;
    qint64 dropOldestLocked(qint64 bytes);

    const WaveFormat m_format;
    const Policy m_policy;
    const char m_silence;
    mutable std::mutex m_lock;
    std::deque<QByteArray> m_queue;
    qsizetype m_frontOffset = 0;
    qint64 m_backlog = 0;
    qint64 m_audioEnd = 0; // m_stats.handed just past the last audio byte handed over
    qint64 m_held = 0;     // what the device held after the last read
    qint64 m_windowMin = -1;
    qint64 m_windowBytes = 0;
    bool m_voice = false; // the last byte handed over was audio
    Stats m_stats;
};

} // namespace qev
