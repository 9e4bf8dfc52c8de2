/*
 * Decides whether an incidental sound may start: the time, provider and loudness checks come
 * first, and a random number is drawn only once they have passed.
 */
#include "audio/IncidentalSequencer.h"

#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

using Zorvik::ZorvikAudioTools::IncidentalSequencer;

ZORVIK_REGISTER_COMPONENT(IncidentalSequencer, "ZorvikAudioTools.IncidentalSequencer",
                          Engine::Field("ProbabilityProviders", &IncidentalSequencer::ProbabilityProviders),
                          Engine::Field("PlayProbabilityThreshold", &IncidentalSequencer::PlayProbabilityThreshold),
                          Engine::Field("MinimumWaitTime", &IncidentalSequencer::MinimumWaitTime),
                          Engine::Field("Probability", &IncidentalSequencer::Probability),
                          Engine::Field("RandomCheckRetentionTime", &IncidentalSequencer::RandomCheckRetentionTime));

namespace Zorvik::ZorvikAudioTools {

bool IncidentalSequencer::CanPlay() {
    if (Stopping) return false;
    const float now = static_cast<float>(Engine::Time::time());
    if (now - _lastPlayedTime < MinimumWaitTime) return false;
    if (ProbabilityProviders.empty()) return false;
    float sum = 0;
    // A null provider adds nothing but still counts in the divisor, so loudnesses of 0.9 and 0.5
    // beside one null give 1.4 / 3, about 0.47.
    for (const auto& provider : ProbabilityProviders)
        if (provider) sum += provider->AudioProbability();
    const float p = Engine::Mathf::InverseLerp(0, static_cast<float>(ProbabilityProviders.size()), sum);
    if (p < PlayProbabilityThreshold) return false;
    // The draw is kept between calls; a fresh one on each call would let frequent polling succeed
    // soon even at a low Probability. m_drawn forces the first draw.
    if (!m_drawn || now - LastRandomCheckTime >= RandomCheckRetentionTime) {
        LastProbability = Engine::Random::Range(0.0f, 1.0f);
        LastRandomCheckTime = now;
        m_drawn = true;
    }
    return Probability >= LastProbability;
}

}  // namespace Zorvik::ZorvikAudioTools
