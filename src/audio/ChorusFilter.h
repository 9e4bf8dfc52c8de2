/*
 * Holds the chorus settings of a bus and binds them, through the AbstractAudioFilter base, to the
 * engine's chorus component; Apply writes them to one such component, and FilterType tells which
 * kind of filter this is.
 */
#pragma once
// A chorus on every source of its bus (delay in milliseconds).

#include "audio/AbstractAudioFilter.h"
#include "platform/audio/AudioChorusFilter.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class ChorusFilter : public AbstractAudioFilter<Engine::AudioChorusFilter> {
public:
    ChorusFilter() : AbstractAudioFilter("ChorusFilter") {}
    float DryMix = 0.5f;
    float WetMix1 = 0.5f;
    float WetMix2 = 0.5f;
    float WetMix3 = 0.5f;
    float Delay = 40;
    float Rate = 0.8f;
    float Depth = 0.03f;

    AudioFilterType FilterType() const override { return AudioFilterType::Chorus; }
    void Apply(Engine::AudioChorusFilter& filter) override;
};

}  // namespace Zorvik::ZorvikAudioTools
