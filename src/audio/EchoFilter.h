#pragma once
// An echo on every source of its bus (delay in milliseconds).

#include "audio/AbstractAudioFilter.h"
#include "platform/audio/AudioEchoFilter.h"
#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class EchoFilter : public AbstractAudioFilter<Engine::AudioEchoFilter> {
public:
    EchoFilter() : AbstractAudioFilter("EchoFilter") {}
    float Delay = 500;
    float DecayRatio = 0.5f;
    float WetMix = 1;
    float DryMix = 1;

    AudioFilterType FilterType() const override { return AudioFilterType::Echo; }
    void Apply(Engine::AudioEchoFilter& filter) override;
};

}  // namespace Zorvik::ZorvikAudioTools
