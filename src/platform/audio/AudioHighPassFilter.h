#pragma once
// A resonant high-pass filter (see ResonantFilter.h). Scene data names it
// "Engine.AudioHighPassFilter", with "cutoffFrequency" and
// "highpassResonanceQ".

#include "platform/audio/ResonantFilter.h"

namespace Engine {

class AudioHighPassFilter : public ResonantFilter {
public:
    AudioHighPassFilter() : ResonantFilter(Biquad::Kind::HighPass) {}

    float highpassResonanceQ() const noexcept { return resonanceQ(); }
    void SetHighpassResonanceQ(float q) { SetResonanceQ(q); }
};

}  // namespace Engine
