/*
 * Supplies the limits and strength for both kinds of modulation. The small getters choose between
 * configuration and own fields on each call, so a new configuration takes effect without a reset.
 */
#pragma once
// Random level jitter each frame, or over a set's play time along the
// configuration's curve.

#include <memory>

#include "audio/AbstractLiveModulator.h"
#include "audio/VolumeJitterConfig.h"

namespace Zorvik::ZorvikAudioTools {

class VolumeJitter : public AbstractLiveModulator {
public:
    float volMin = 0;
    float volMax = 1;
    float defaultJitterMax = 0.5f;
    // May be null; the getters then fall back to the fields above.
    std::shared_ptr<VolumeJitterConfig> jitterConfig;

    float JitterMax() const { return jitterConfig ? jitterConfig->JitterMax : defaultJitterMax; }
    float VolumeMinClap() const { return jitterConfig ? jitterConfig->MinVolume : volMin; }
    float VolumeMaxClamp() const { return jitterConfig ? jitterConfig->MaxVolume() : volMax; }
    float GetMinVolume() const;
    float GetMaxVolume() const;
    float RandomJitterAmount() const;

    void OnConfigurationChanged() override;
    using AbstractModulator::Modulate;
    void Modulate(const std::shared_ptr<AudioSet>& current) override;
    // The set is taken by value, so the coroutine shares ownership while it is suspended.
    Engine::Coroutine DoModulationOverTime(std::shared_ptr<AudioSet> source, float time) override;
};

}  // namespace Zorvik::ZorvikAudioTools
