#pragma once
// A resonant low- or high-pass filter on its object's source (see
// AudioFilter.h): cutoffFrequency 10..22000 Hz (default 5000) and a resonance
// Q 1..10 (default 1), the gain at the cutoff; values outside are clamped. On
// and off with the component's enabled flag.

#include "platform/audio/AudioFilter.h"
#include "platform/audio/Biquad.h"

namespace Engine {

class ResonantFilter : public AudioFilter {
public:
    static constexpr float kMinCutoff_Hz = 10.0f;
    static constexpr float kMaxCutoff_Hz = 22000.0f;
    static constexpr float kMinQ = 1.0f;
    static constexpr float kMaxQ = 10.0f;

    float cutoffFrequency() const noexcept { return m_cutoff; }
    void SetCutoffFrequency(float hz);
    float resonanceQ() const noexcept { return m_q; }
    void SetResonanceQ(float q);

    void Process(float* interleavedStereo, int frames, int sampleRate) override;
    void Reset() override { m_section.Reset(); }
    void Awake() override;

    // Scene data, applied when it wakes (the setters keep them in step).
    float cutoffField = 5000.0f;
    float qField = 1.0f;

protected:
    explicit ResonantFilter(Biquad::Kind kind) : m_section(kind) {}

private:
    float m_cutoff = 5000.0f;
    float m_q = 1.0f;
    Biquad m_section;
};

}  // namespace Engine
