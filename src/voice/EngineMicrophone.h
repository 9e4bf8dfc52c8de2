#pragma once
// A microphone over the engine's own capture (Engine::Microphone): records
// into a looping 5-second engine clip at the requested rate and, on each
// Update, queues every whole read-size chunk between its read position and
// the recording position (with wrap-around). Chunk arrays come from a pool
// kept above 4 spare arrays, so steady recording allocates nothing. A device
// the engine reports stopped is restarted ("Restarting mic {0}").
//
// It refuses to start without the profile's completion flag "permissions",
// or when the engine lists no device ("Mic : no devices"). Name and friendly
// name: the engine's device name; device type -100, priority 0, kind Unknown.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "voice/IMicrophone.h"

namespace Engine {
class AudioClip;
}

namespace Zorvik {

class EngineMicrophone : public IMicrophone {
public:
    static constexpr std::int32_t kDeviceType = -100;
    static constexpr int kClipLength_s = 5;
    // Spare chunk arrays the pool is topped up past.
    static constexpr std::size_t kMinSpare = 4;
    // Caps the queue at the clip's length: a reader that stops reading
    // cannot make us hold more than the engine clip itself.
    static constexpr int kMaxQueuedSeconds = kClipLength_s;

    // A device index outside the engine's list is ignored (the first device).
    explicit EngineMicrophone(std::optional<int> deviceIndex = std::nullopt);
    ~EngineMicrophone() override;

    std::string GetMicrophoneName() override;
    std::string GetFriendlyName() override { return GetMicrophoneName(); }
    std::int32_t GetMicrophoneType() override { return kDeviceType; }
    bool Start(int sampleRate, int readSize) override;
    void Stop() override;
    bool Update() override;
    bool Started() override { return m_clip != nullptr; }
    bool IsRecording() override;
    int NumSamplesAvailable() override;
    std::span<float> ReadSamples(int count) override;
    int GetCurrentSampleRate() override { return m_sampleRate; }
    int Priority() override { return 0; }
    StandardisedMicrophoneType MicrophoneType() override { return StandardisedMicrophoneType::Unknown; }

private:
    std::vector<float> TakeArray();
    void TopUpPool();
    bool Restart();

    std::string m_deviceName;  // empty: the engine's first device
    std::shared_ptr<Engine::AudioClip> m_clip;
    int m_sampleRate = 0;
    int m_readSize = 0;
    int m_readPosition = 0;
    std::deque<std::vector<float>> m_queue;
    std::vector<std::vector<float>> m_pool;
    std::vector<float> m_current;  // the chunk handed out by the last read
};

}  // namespace Zorvik
