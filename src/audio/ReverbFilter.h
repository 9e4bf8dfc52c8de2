/*
 * Holds the settings of a reverb together with its filter type. Apply passes them as one block to
 * the engine filter it is given, so a changed field reaches that filter at the next Apply.
 */
#pragma once
// A room reverb on every source of its bus (levels in millibels).

#include "audio/AbstractAudioFilter.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class ReverbFilter : public AbstractAudioFilter<Engine::AudioReverbFilter> {
public:
    ReverbFilter() : AbstractAudioFilter("ReverbFilter") {}
    float DryLevel = 0;
    float Room = 0;
    float RoomHF = 0;
    float RoomLF = 0;
    float DecayTime = 1;
    float DecayHFRatio = 0.5f;
    // -10000 millibels is -100 dB, so the reflections start out practically silent.
    float ReflectionsLevel = -10000;
    float ReflectionsDelay = 0;
    float ReverbLevel = 0;
    float ReverbDelay = 0.04f;
    float HFReference = 5000;
    float LFReference = 100;
    float Diffusion = 100;
    float Density = 100;

    AudioFilterType FilterType() const override { return AudioFilterType::Reverb; }
    void Apply(Engine::AudioReverbFilter& filter) override;
};

}  // namespace Zorvik::ZorvikAudioTools
