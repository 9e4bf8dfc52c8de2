/*
 * Turns the distance settings of a sound object into a custom roll-off curve on its engine source.
 * Awake makes sure the spatial component is there, and Start then calls Apply, which combines the
 * object's own settings with the scene's adjustments and the experience's multiplier. The curve is
 * a snapshot: after a change to any of these inputs, Apply has to run again.
 */
#include "audio/SpatialParams.h"

#include <algorithm>
#include <cmath>

#include "audio/GetDTSSpatialParamsMultiplier.h"
#include "audio/SceneSpatialParams.h"
#include "facts/ExperienceView.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SpatialAudioSource.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/math/AnimationCurve.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::SpatialParams, "Zorvik.SpatialParams",
                          Engine::Field("spatialize", &Zorvik::SpatialParams::spatialize),
                          Engine::Field("minimumDistance", &Zorvik::SpatialParams::minimumDistance),
                          Engine::Field("maximumDistance", &Zorvik::SpatialParams::maximumDistance),
                          Engine::Field("rollOffFactor", &Zorvik::SpatialParams::rollOffFactor),
                          Engine::Field("maxDistanceMute", &Zorvik::SpatialParams::maxDistanceMute),
                          Engine::Field("doppler", &Zorvik::SpatialParams::doppler),
                          Engine::Field("dopplerIntensity", &Zorvik::SpatialParams::dopplerIntensity),
                          Engine::Field("roomModel", &Zorvik::SpatialParams::roomModel),
                          Engine::Field("roomAutoDetect", &Zorvik::SpatialParams::roomAutoDetect),
                          Engine::Field("volumeFrig", &Zorvik::SpatialParams::volumeFrig),
                          Engine::Field("rollOffFrig", &Zorvik::SpatialParams::rollOffFrig),
                          Engine::Field("ignoreSceneVolume", &Zorvik::SpatialParams::ignoreSceneVolume),
                          Engine::Field("mixerChainVolumeMul", &Zorvik::SpatialParams::mixerChainVolumeMul));

ZORVIK_REGISTER_COMPONENT(Zorvik::SceneSpatialParams, "Zorvik.SceneSpatialParams",
                          Engine::Field("volumeFrig", &Zorvik::SceneSpatialParams::volumeFrig),
                          Engine::Field("volumeRoomFrig", &Zorvik::SceneSpatialParams::volumeRoomFrig),
                          Engine::Field("rollOffFrig", &Zorvik::SceneSpatialParams::rollOffFrig),
                          Engine::Field("minDistFrig", &Zorvik::SceneSpatialParams::minDistFrig));

namespace Zorvik {

// The check keeps an object that already carries the component from getting a second one.
void SpatialParams::Awake() {
    if (!gameObject()->GetComponent<Engine::SpatialAudioSource>())
        gameObject()->AddComponent<Engine::SpatialAudioSource>();
}

void SpatialParams::Apply() {
    Engine::AudioSource* source = gameObject()->GetComponent<Engine::AudioSource>();
    const SceneSpatialParams* scene = SceneSpatialParams::exists() ? SceneSpatialParams::instance() : nullptr;
    float rolloff = rollOffFactor * rollOffFrig;
    float minDist = minimumDistance;
    if (scene) {
        // The floor at 0 matters for pow below: a negative distance with a fractional exponent
        // would give NaN. A minimum of 1 with an adjustment of -3 becomes 0.
        minDist = std::max(0.0f, minimumDistance + scene->minDistFrig);
        rolloff *= scene->rollOffFrig;
    }
    float level = 1;
    // With ignoreSceneVolume the experience is not asked at all, and level stays 1.
    if (!ignoreSceneVolume) {
        const std::string id = ExperienceView::ExperienceID();
        // A bad "DTSMixerMultiplier" line throws here: the source keeps its curve.
        level = GetDTSSpatialParamsMultiplier::ReturnMultiplierValue(id);
    }
    Engine::AnimationCurve curve;
    // Steps that grow with distance keep the key count low: a maximum of 100 takes about 58 keys,
    // where even steps of 0.1 would take about a thousand. A maximum of 0.1 or less gives no keys.
    for (float d = 0.1f; d < maximumDistance; d += std::max(0.1f, 0.1f * d)) {
        const float law = std::pow(minDist / d, 2.0f * rolloff);
        // The clamp comes before level and volumeFrig, so those two still scale the flat part
        // inside the minimum distance. With minDist 1, rolloff 1, d 2 and a mixer factor of 1 the
        // law is 0.25; level 1 and volumeFrig 0.5 make the key 0.125.
        curve.AddKey(d, level * std::clamp(mixerChainVolumeMul * law, 0.0f, 1.0f) * volumeFrig);
    }
    if (!source) return;
    source->minDistance = 0;
    source->maxDistance = maximumDistance;
    source->SetCustomCurve(Engine::AudioSourceCurveType::CustomRolloff, curve);
    // The custom mode goes with the curve set above; both are written so that the source uses it.
    source->rolloffMode = Engine::AudioRolloffMode::Custom;
    source->dopplerLevel = doppler ? dopplerIntensity : 0;
}

}  // namespace Zorvik
