#include "audio/core/soundform.h"

namespace qev {

TSoundForm::TSoundForm(std::unique_ptr<AudioDevice> device)
    : m_device(std::move(device)) {}

TSoundForm::~TSoundForm() {
    FinalizeAudio();
}

LivePcmBuffer::Policy TSoundForm::Policy() {
    return {kLeadMs, kMaxBacklogMs, kSettleMs, kSlackMs, kFloorMs};
}

void TSoundForm::InitAudio(int rate, int bits, int channels) {
    if (m_started)
        throw std::logic_error("Already Initialized");
    m_deviceOpen = m_device && m_device->Open();
    SetPcmFormat(rate, bits, channels);
    m_started = true;
}

void TSoundForm::SetPcmFormat(int rate, int bits, int channels) {
    m_format = {rate, bits, channels};
    if (m_deviceOpen)
        m_device->SetPrimaryFormat(rate, bits, channels);
}

void TSoundForm::stop(Live& live) {
    if (live.buffer)
        live.buffer->Clear();
    if (live.stream)
        live.stream->Stop();
    live = {};
}

// leadMs: how much sound the new stream must have ahead of its first chunk (-1: the policy's).
bool TSoundForm::ensureStream(int& leadMs) {
    leadMs = -1;
    if (m_draining.stream && (m_draining.buffer->Dry() || !m_draining.stream->IsPlaying()))
        stop(m_draining);
    if (m_live.stream && m_live.stream->IsPlaying() && m_live.format == m_format)
        return true;
    if (m_live.stream && m_live.stream->IsPlaying() && !m_live.buffer->Dry()) {
        // Another format: what the old stream holds is audio of its own format, so it plays out
        // there, and the new stream starts once it has (one stream of each at most).
        stop(m_draining);
        leadMs = int(qMin<qint64>(m_live.buffer->AheadMs(), kMaxBacklogMs + kLeadMs));
        leadMs = qMax(leadMs, kLeadMs);
        m_draining = std::move(m_live);
        m_live = {};
    } else {
        stop(m_live);
    }
    if (!m_deviceOpen || !m_format.playable())
        return false;
    auto s = m_device->CreateStream(m_streamsMade++);
    if (!s)
        return false;
    if (s->SetVolume(m_volume))
        m_volumeApplied = true;
    auto buffer = std::make_shared<LivePcmBuffer>(m_format, Policy());
    if (!s->Start(m_format, buffer))
        return false;
    m_live = {std::move(s), std::move(buffer), m_format};
    return true;
}

void TSoundForm::QueueChunk(int sequence, QByteArray pcm) {
    // Nothing is queued before the output starts; the channel drops audio until then.
    if (!m_started || pcm.isEmpty())
        return;
    if (OnChunkQueued) {
        auto handler = OnChunkQueued;
        handler(*this, TWaveItem{sequence, pcm});
    }
    int leadMs = -1;
    if (!ensureStream(leadMs))
        return;
    // Whole samples only (the buffer leaves a stray byte out): it would shift every later sample.
    m_live.buffer->Append(pcm, leadMs);
    m_live.stream->Wake();
}

void TSoundForm::ResetPlayback() {
    if (!m_started)
        return;
    stop(m_draining);
    stop(m_live);
}

void TSoundForm::SetVolume(int attenuation) {
    m_volume = attenuation;
    if (m_draining.stream)
        m_draining.stream->SetVolume(attenuation);
    if (m_live.stream && m_live.stream->SetVolume(attenuation))
        m_volumeApplied = true;
}

void TSoundForm::FinalizeAudio() {
    if (!m_started)
        return;
    stop(m_draining);
    stop(m_live);
    m_deviceOpen = false;
    m_started = false;
}

} // namespace qev
