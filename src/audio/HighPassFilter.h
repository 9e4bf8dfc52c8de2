#pragma once
// A high-pass on every source of its bus; cutoff and resonance from curves
// over the play position when UseCurve is set.

#include "audio/AbstractAudioFilter.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class HighPassFilter : public AbstractAudioFilter<Engine::AudioHighPassFilter> {
public:
    HighPassFilter() : AbstractAudioFilter("HighPassFilter") {}
    float CutoffFrequency = 5000;
    Engine::AnimationCurve CutOffFrequencyCurve;
    float HighpassResonanceQ = 1;
    Engine::AnimationCurve HighPassResonanceQCurve;

    AudioFilterType FilterType() const override { return AudioFilterType::HighPass; }
    bool Curvable() const override { return true; }
    void ReadFromCurve() override;
    void Apply(Engine::AudioHighPassFilter& filter) override;
};

}  // namespace Zorvik::ZorvikAudioTools
