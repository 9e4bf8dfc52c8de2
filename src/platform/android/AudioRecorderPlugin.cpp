#include "platform/android/AudioRecorderPlugin.h"

#include "platform/android/AndroidJavaException.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Microphone.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {
DeviceDescription& Device() { return Runtime::Get().Service<DeviceDescription>(); }
}  // namespace

AudioRecorderPlugin::~AudioRecorderPlugin() {
    if (m_clip && Runtime::Current()) Microphone::End(m_device);
}

void AudioRecorderPlugin::StartRecording(int source, int sampleRate, int readSize,
                                         std::shared_ptr<AudioDeviceInfo> device) {
    DeviceDescription& d = Device();
    if (d.GetBool("android.recorder.startFails"))
        throw AndroidJavaException("java.lang.IllegalStateException: startRecording() called on an uninitialized AudioRecord.");
    const auto engineDevices = Microphone::devices();
    std::string name;
    if (device) {
        name = device->getProductName();
    } else if (!engineDevices.empty()) {
        name = engineDevices.front();
    }
    bool known = false;
    for (const auto& e : engineDevices) known = known || e == name;
    if (!known) throw AndroidJavaException("java.lang.IllegalArgumentException: no input device " + name);
    // A chunk must fit the looping clip several times over.
    if (sampleRate < 1000 || readSize <= 0 || readSize > sampleRate * kClipSeconds / 2)
        throw AndroidJavaException("java.lang.IllegalArgumentException: bad rate or buffer size");
    if (m_clip) Microphone::End(m_device);
    m_clip = Microphone::Start(name, true, kClipSeconds, sampleRate);
    if (!m_clip) throw AndroidJavaException("java.lang.IllegalStateException: recording could not start");
    m_device = name;
    const std::int64_t forced = d.GetInt("android.recorder.chunkSize", 0);
    m_chunk = forced > 0 && forced <= readSize * 4 ? static_cast<int>(forced) : readSize;
    m_readPosition = Microphone::GetPosition(name);
    m_chunks.clear();
    d.Set("/android/recorder/lastStart",
          {{"source", source}, {"sampleRate", sampleRate}, {"readSize", readSize}, {"device", name}});
}

void AudioRecorderPlugin::StopRecording() {
    if (Device().GetBool("android.recorder.stopFails"))
        throw AndroidJavaException("java.lang.IllegalStateException: stop() called on an uninitialized AudioRecord.");
    if (m_clip) Microphone::End(m_device);
    m_clip.reset();
    m_chunks.clear();
}

void AudioRecorderPlugin::Collect() {
    if (!m_clip || !Microphone::IsRecording(m_device)) return;
    const int length = m_clip->samples();
    int waiting = Microphone::GetPosition(m_device) - m_readPosition;
    if (waiting < 0) waiting += length;
    // The platform's buffer holds at most the clip: older audio is overwritten.
    const std::size_t cap = static_cast<std::size_t>(length / m_chunk);
    while (waiting >= m_chunk) {
        std::vector<float> chunk(static_cast<std::size_t>(m_chunk));
        if (!m_clip->GetData(chunk, m_readPosition)) return;
        m_readPosition = (m_readPosition + m_chunk) % length;
        waiting -= m_chunk;
        if (m_chunks.size() >= cap) m_chunks.pop_front();
        m_chunks.push_back(std::move(chunk));
    }
}

bool AudioRecorderPlugin::HasAudioData() {
    Collect();
    return !m_chunks.empty();
}

std::vector<float> AudioRecorderPlugin::GetAudioData() {
    Collect();
    if (m_chunks.empty()) return {};
    std::vector<float> chunk = std::move(m_chunks.front());
    m_chunks.pop_front();
    return chunk;
}

}  // namespace Engine
