#pragma once

#include "audio/core/audiostream.h"
#include "audio/core/waveimage.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QThread>

namespace qev {

class SinkFeeder;

// The live audio's stream on Qt Multimedia. Its sink lives on the device's audio thread (a
// SinkFeeder), which tops it up from the stream's buffer on its own timer: a GUI thread that is
// busy painting or waiting never leaves the sink without data. Start and Stop wait for the audio
// thread; the audio thread never waits for the GUI thread.
class QtAudioStream final : public TAudioStream {
public:
    QtAudioStream(const QAudioDevice& device, QThread* thread);
    ~QtAudioStream() override;
    QtAudioStream(const QtAudioStream&) = delete;
    QtAudioStream& operator=(const QtAudioStream&) = delete;

    bool Start(const WaveFormat& format, std::shared_ptr<LivePcmBuffer> buffer) override;
    void Stop() override;
    bool IsPlaying() const override;
    void Wake() override;
    qint64 Held() const override;
    bool SetVolume(int attenuation) override;

    static QAudioFormat FormatOf(const WaveFormat& f);

private:
    SinkFeeder* m_feeder = nullptr; // lives on the audio thread and is deleted there
};

} // namespace qev
