/*
 * Changes the volume of a playing set, either by a small random step or along a curve over a given
 * time. Limits and strength come from the configuration if there is one, otherwise from the
 * component's own fields.
 */
#include "audio/VolumeJitter.h"

#include <algorithm>

#include "audio/ZorvikMixer.h"
#include "platform/engine/Time.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"

namespace Zorvik::ZorvikAudioTools {

namespace {
// Clamp that tolerates min > max (the lower bound wins, as the engine's).
float ClampTo(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
}  // namespace

// The configuration can narrow the component's range but not widen it: a configured maximum of 1
// with volMax 0.8 gives 0.8.
float VolumeJitter::GetMinVolume() const { return ClampTo(VolumeMinClap(), volMin, VolumeMaxClamp()); }
float VolumeJitter::GetMaxVolume() const { return ClampTo(VolumeMaxClamp(), VolumeMinClap(), volMax); }
float VolumeJitter::RandomJitterAmount() const { return Engine::Random::Range(-JitterMax(), JitterMax()); }

void VolumeJitter::OnConfigurationChanged() {
    // A configuration of another type, or none, leaves the previous jitterConfig in use.
    if (auto typed = std::dynamic_pointer_cast<VolumeJitterConfig>(Configuration)) jitterConfig = typed;
}

void VolumeJitter::Modulate(const std::shared_ptr<AudioSet>& current) {
    if (!current) return;
    const float v = current->volume();
    const float j = RandomJitterAmount();
    const float x = Engine::Mathf::InverseLerp(0, v + j, v);
    // The frame time keeps the step small: volume 0.5 and jitter 0.25 give x = 0.667, and at 0.02
    // s the result is about 0.503.
    const float y = Engine::Mathf::Lerp(v, x, static_cast<float>(Engine::Time::deltaTime()));
    current->SetVolume(ClampTo(y, GetMinVolume(), GetMaxVolume()));
}

Engine::Coroutine VolumeJitter::DoModulationOverTime(std::shared_ptr<AudioSet> source, float time) {
    // The local copy keeps the same configuration alive and in use across frames, even if
    // jitterConfig is replaced.
    const std::shared_ptr<VolumeJitterConfig> config = jitterConfig;
    if (!config || config->JitterCurve.length() == 0 || !source) co_return;
    float t = 0;
    for (;;) {
        if (Stopping || source->ShouldStop() || t >= 1) co_return;
        const float c = ClampTo(config->JitterCurve.Evaluate(t), config->MinVolume, config->MaxVolume());
        const float v = source->volume();
        // JitterMax is the share of the way towards the curve: volume 0.8, curve 0.4 and 0.5 give
        // 0.6.
        const float level = ClampTo(v - (v - c) * config->JitterMax, config->MinVolume, config->MaxVolume());
        const float sfx = ZorvikMixer::exists() ? ZorvikMixer::instance()->m_finalSFXVolumeMultiplier : 1.0f;
        source->SetVolume(level * sfx);
        // A time of 0 ends the ramp rather than dividing by it.
        t = time > 0 ? t + static_cast<float>(Engine::Time::deltaTime()) / time : 1.0f;
        co_await Engine::NextFrame();
    }
}

}  // namespace Zorvik::ZorvikAudioTools
