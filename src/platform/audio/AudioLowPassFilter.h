#pragma once
// A resonant low-pass filter (see ResonantFilter.h). Scene data names it
// "Engine.AudioLowPassFilter", with "cutoffFrequency" and
// "lowpassResonanceQ".

#include "platform/audio/ResonantFilter.h"

namespace Engine {

class AudioLowPassFilter : public ResonantFilter {
public:
    AudioLowPassFilter() : ResonantFilter(Biquad::Kind::LowPass) {}

    float lowpassResonanceQ() const noexcept { return resonanceQ(); }
    void SetLowpassResonanceQ(float q) { SetResonanceQ(q); }
};

}  // namespace Engine
