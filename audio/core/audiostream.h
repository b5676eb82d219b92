#pragma once

#include "audio/core/livepcmbuffer.h"
#include "audio/core/waveimage.h"

#include <QtGlobal>
#include <memory>

namespace qev {

// One continuous stream of the live audio in one PCM format. The device keeps its own short
// buffer topped up from the stream's LivePcmBuffer (on a thread of its own where it has one), so
// chunk follows chunk without a gap or an overlap, and silence plays while nothing waits. The
// backlog, and the right to drop from it, stay with the buffer.
class TAudioStream {
public:
    virtual ~TAudioStream();

    // Starts playing format from buffer; false when the device does not take it.
    virtual bool Start(const WaveFormat& format, std::shared_ptr<LivePcmBuffer> buffer) = 0;
    // Stops at once; what the device still holds is not played.
    virtual void Stop() = 0;
    // Started, and not stopped by itself (a sound server that went away).
    virtual bool IsPlaying() const = 0;
    // The buffer has new PCM: top the device up now rather than at the next refresh.
    virtual void Wake() = 0;
    // Bytes handed to the device and not yet played.
    virtual qint64 Held() const = 0;
    // attenuation in hundredths of a decibel (0 full, -10000 silence). False on failure.
    virtual bool SetVolume(int attenuation) = 0;
};

// Linear gain of an attenuation in hundredths of a decibel: 10^(att / 2000), clamped to [0, 1].
double AttenuationToGain(int attenuation);

} // namespace qev
