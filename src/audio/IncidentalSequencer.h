#pragma once
// Plays when the summed loudness of its providers is high enough and a
// random draw (kept for RandomCheckRetentionTime) falls under Probability.

#include "audio/AbstractAudioSequence.h"

namespace Zorvik::ZorvikAudioTools {

class IncidentalSequencer : public AbstractAudioSequence {
public:
    std::vector<Engine::Ref<AbstractAudioSequence>> ProbabilityProviders;
    float PlayProbabilityThreshold = 0;
    float MinimumWaitTime = 0;
    float Probability = 0.5f;
    float LastProbability = 0;
    float LastRandomCheckTime = 0;
    float RandomCheckRetentionTime = 0.25f;
    bool m_drawn = false;

    bool CanPlay() override;
    void OnAudioSetChanged(const std::shared_ptr<AudioSet>&) override {}
};

}  // namespace Zorvik::ZorvikAudioTools
