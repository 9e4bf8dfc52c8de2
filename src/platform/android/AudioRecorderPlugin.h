#pragma once
// The app plug-in's audio recorder. It records the engine microphone
// (Engine::Microphone) whose name is the device's product name, or the first
// engine microphone without a device, into a looping clip, and hands it out
// in chunks of exactly the read size, oldest first. Scripted through the
// device description:
//
//   "android.recorder.startFails": true   StartRecording throws
//   "android.recorder.stopFails": true    StopRecording throws; capture goes on
//   "android.recorder.chunkSize": n       chunks of n samples instead (a faulty device)
//
// Every start is noted in "android.recorder.lastStart" ({source, sampleRate,
// readSize, device}) so that what was asked can be read back.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/android/AudioDeviceInfo.h"

namespace Engine {

class AudioClip;

class AudioRecorderPlugin {
public:
    static constexpr int kClipSeconds = 5;

    AudioRecorderPlugin() = default;
    ~AudioRecorderPlugin();
    AudioRecorderPlugin(const AudioRecorderPlugin&) = delete;
    AudioRecorderPlugin& operator=(const AudioRecorderPlugin&) = delete;

    // Throws AndroidJavaException for an unknown device, a rate or size out
    // of range, or when scripted to fail.
    void StartRecording(int source, int sampleRate, int readSize, std::shared_ptr<AudioDeviceInfo> device = nullptr);
    void StopRecording();
    bool HasAudioData();
    std::vector<float> GetAudioData();

private:
    void Collect();

    std::string m_device;
    std::shared_ptr<AudioClip> m_clip;
    int m_chunk = 0;
    int m_readPosition = 0;
    std::deque<std::vector<float>> m_chunks;
};

}  // namespace Engine
