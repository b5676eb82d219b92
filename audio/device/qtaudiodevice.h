#pragma once

#include "audio/core/audiodevice.h"

#include <QAudioDevice>
#include <QThread>

namespace qev {

// The live audio output's device on Qt Multimedia: the system's default output, one QAudioSink
// per stream, all fed on one audio thread of the device's own. No output device (a headless
// machine) counts as a device that failed to open.
class QtAudioDevice final : public AudioDevice {
public:
    QtAudioDevice();
    ~QtAudioDevice() override;
    QtAudioDevice(const QtAudioDevice&) = delete;
    QtAudioDevice& operator=(const QtAudioDevice&) = delete;

    bool Open() override;
    bool SetPrimaryFormat(int rate, int bits, int channels) override;
    std::unique_ptr<TAudioStream> CreateStream(int index) override;

private:
    QAudioDevice m_device;
    QThread m_thread;
};

} // namespace qev
