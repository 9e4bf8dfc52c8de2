#pragma once
// An echo on its object's source (see AudioFilter.h): a delay line with
// feedback. delay 10..5000 ms (default 500), decayRatio 0..1 (0.5, the
// level of each repeat relative to the one before), wetMix and dryMix 0..1
// (1 each). Values outside are clamped. Scene data names it
// "Engine.AudioEchoFilter".

#include <vector>

#include "platform/audio/AudioFilter.h"

namespace Engine {

class AudioEchoFilter : public AudioFilter {
public:
    static constexpr float kMinDelay_ms = 10.0f;
    static constexpr float kMaxDelay_ms = 5000.0f;

    float delay() const noexcept { return m_delay; }
    void SetDelay(float ms);
    float decayRatio() const noexcept { return m_decay; }
    void SetDecayRatio(float v);
    float wetMix() const noexcept { return m_wet; }
    void SetWetMix(float v);
    float dryMix() const noexcept { return m_dry; }
    void SetDryMix(float v);

    void Process(float* interleavedStereo, int frames, int sampleRate) override;
    void Reset() override;
    void Awake() override;

    float delayField = 500.0f;
    float decayField = 0.5f;
    float wetField = 1.0f;
    float dryField = 1.0f;

private:
    void Configure(int sampleRate);
    float m_delay = 500.0f;
    float m_decay = 0.5f;
    float m_wet = 1.0f;
    float m_dry = 1.0f;
    std::vector<float> m_line;  // interleaved stereo, one delay long
    int m_pos = 0;
    int m_rate = 0;
    bool m_dirty = true;
};

}  // namespace Engine
