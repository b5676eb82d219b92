#pragma once

#include "audio/core/audiodevice.h"
#include "audio/core/livepcmbuffer.h"
#include "audio/core/waveimage.h"
#include "audio/core/waveitem.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <stdexcept>

namespace qev {

// The live audio output: chunks play one after another on one continuous stream of their format,
// so the voice is heard gapless and never on top of itself. The delay policy is the stream
// buffer's (LivePcmBuffer): kLeadMs ahead of a stream that ran dry, at most kMaxBacklogMs
// waiting, and an excess that outlasts kSettleMs dropped. On a change of format the old stream
// plays what it holds to the end while the new one starts behind it.
class TSoundForm {
public:
    static constexpr int kLeadMs = 250;
    static constexpr int kMaxBacklogMs = 750;
    static constexpr int kSettleMs = 1000;
    static constexpr int kSlackMs = 100;
    static constexpr int kFloorMs = 40;

    explicit TSoundForm(std::unique_ptr<AudioDevice> device);
    ~TSoundForm();
    TSoundForm(const TSoundForm&) = delete;
    TSoundForm& operator=(const TSoundForm&) = delete;

    static LivePcmBuffer::Policy Policy();

    // Opens the device; counts as started even when the device failed.
    // Throws std::logic_error("Already Initialized") when already started.
    void InitAudio(int rate, int bits, int channels);
    // The format of the chunks queued from now on.
    void SetPcmFormat(int rate, int bits, int channels);
    void QueueChunk(int sequence, QByteArray pcm);
    // Drops the waiting audio and stops the streams, with what the device still holds.
    void ResetPlayback();
    void SetVolume(int attenuation);
    void FinalizeAudio();

    bool started() const { return m_started; }
    bool volumeApplied() const { return m_volumeApplied; }
    int volume() const { return m_volume; }
    const WaveFormat& format() const { return m_format; }
    // Chunks (lead silence included) of the current stream not yet wholly handed to the device.
    qsizetype queued() const { return m_live.buffer ? m_live.buffer->Waiting() : 0; }
    // Bytes of those not yet handed to the device.
    qint64 backlog() const { return m_live.buffer ? m_live.buffer->Backlog() : 0; }
    TAudioStream* stream() const { return m_live.stream.get(); }
    const LivePcmBuffer* buffer() const { return m_live.buffer.get(); }
    // The format of the stream now playing (the backlog's format).
    const WaveFormat& streamFormat() const { return m_live.format; }
    // A stream of an earlier format still playing out what it held.
    bool draining() const { return bool(m_draining.stream); }

    // Every chunk handed in once started, before it is queued, in the format() it is for.
    std::function<void(TSoundForm& sender, const TWaveItem& chunk)> OnChunkQueued;

private:
    struct Live {
        std::unique_ptr<TAudioStream> stream;
        std::shared_ptr<LivePcmBuffer> buffer;
        WaveFormat format;
    };

    bool ensureStream(int& leadMs);
    static void stop(Live& live);

    std::unique_ptr<AudioDevice> m_device;
    Live m_live;
    Live m_draining;
    int m_streamsMade = 0;
    WaveFormat m_format;
    int m_volume = 0;
    bool m_volumeApplied = false;
    bool m_started = false;
    bool m_deviceOpen = false;
};

} // namespace qev
