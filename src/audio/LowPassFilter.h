#pragma once
// A low-pass on every source of its bus; cutoff and resonance from curves
// over the play position when UseCurve is set.

#include "audio/AbstractAudioFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class LowPassFilter : public AbstractAudioFilter<Engine::AudioLowPassFilter> {
public:
    LowPassFilter() : AbstractAudioFilter("LowPassFilter") {}
    float CutoffFrequency = 5000;
    Engine::AnimationCurve CutOffFrequencyCurve;
    float LowpassResonanceQ = 1;
    Engine::AnimationCurve LowPassResonanceQCurve;

    AudioFilterType FilterType() const override { return AudioFilterType::LowPass; }
    bool Curvable() const override { return true; }
    void ReadFromCurve() override;
    void Apply(Engine::AudioLowPassFilter& filter) override;
};

}  // namespace Zorvik::ZorvikAudioTools
