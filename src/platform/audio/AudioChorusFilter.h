#pragma once
// A chorus on its object's source (see AudioFilter.h): three delayed copies
// whose delays swing round `delay` at `rate`, a third of a cycle apart.
// dryMix 0..1 (0.5), wetMix1..3 0..1 (0.5 each), delay 0.1..100 ms (40),
// rate 0..20 Hz (0.8), depth 0..1 (0.03, the swing as a share of delay).
// Scene data names it "Engine.AudioChorusFilter".

#include <vector>

#include "platform/audio/AudioFilter.h"

namespace Engine {

class AudioChorusFilter : public AudioFilter {
public:
    float dryMix() const noexcept { return m_dry; }
    void SetDryMix(float v);
    float wetMix1() const noexcept { return m_wet[0]; }
    void SetWetMix1(float v);
    float wetMix2() const noexcept { return m_wet[1]; }
    void SetWetMix2(float v);
    float wetMix3() const noexcept { return m_wet[2]; }
    void SetWetMix3(float v);
    float delay() const noexcept { return m_delay; }
    void SetDelay(float ms);
    float rate() const noexcept { return m_rate; }
    void SetRate(float hz);
    float depth() const noexcept { return m_depth; }
    void SetDepth(float v);

    void Process(float* interleavedStereo, int frames, int sampleRate) override;
    void Reset() override;
    void Awake() override;

    float dryField = 0.5f;
    float wet1Field = 0.5f;
    float wet2Field = 0.5f;
    float wet3Field = 0.5f;
    float delayField = 40.0f;
    float rateField = 0.8f;
    float depthField = 0.03f;

private:
    float m_dry = 0.5f;
    float m_wet[3] = {0.5f, 0.5f, 0.5f};
    float m_delay = 40.0f;
    float m_rate = 0.8f;
    float m_depth = 0.03f;
    std::vector<float> m_line;  // interleaved stereo ring, the longest delay
    int m_pos = 0;
    int m_sampleRate = 0;
    double m_phase = 0;
};

}  // namespace Engine
