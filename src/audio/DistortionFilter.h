/*
 * Holds the distortion level of a bus and binds it, through the AbstractAudioFilter base, to the
 * engine's distortion component; Apply writes the level to one such component.
 */
#pragma once
// A distortion on every source of its bus.

#include "audio/AbstractAudioFilter.h"
#include "platform/audio/AudioDistortionFilter.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class DistortionFilter : public AbstractAudioFilter<Engine::AudioDistortionFilter> {
public:
    DistortionFilter() : AbstractAudioFilter("DistortionFilter") {}
    float DistortionLevel = 0.5f;

    AudioFilterType FilterType() const override { return AudioFilterType::Distortion; }
    void Apply(Engine::AudioDistortionFilter& filter) override;
};

}  // namespace Zorvik::ZorvikAudioTools
