/*
 * Works out the volume ceiling and the closing state that ramps share, so a set ends at an exact
 * level whatever its last step wrote.
 */
#include "audio/AbstractTransition.h"

#include <algorithm>
#include <cmath>

#include "audio/ZorvikMixer.h"
#include "platform/math/Mathf.h"

namespace Zorvik::ZorvikAudioTools {

float AbstractTransition::MaxVolume() const {
    const float sfx = ZorvikMixer::exists() ? ZorvikMixer::instance()->m_finalSFXVolumeMultiplier : 1.0f;
    return BusConfiguration ? BusConfiguration->BusVolume * sfx : sfx;
}

float AbstractTransition::Level(float x) const {
    // NaN would pass straight through clamp, so it counts as silence.
    if (!std::isfinite(x)) x = 0;
    // With a ceiling of 0.4, 0.73219 gives 0.4 and 0.12346 gives 0.1235.
    return std::clamp(Engine::Mathf::RoundToEven(x, 4), 0.0f, std::max(MaxVolume(), 0.0f));
}

void AbstractTransition::EndFadeOut(AudioSet* set, bool stop) {
    if (!set) return;
    set->SetVolume(0);
    if (stop) {
        set->SetMute(true);
        set->Stop();
    }
    set->fadeState = FadeState::None;
}

void AbstractTransition::EndFadeIn(AudioSet* set) const {
    if (!set) return;
    set->SetVolume(Level(MaxVolume()));
    set->fadeState = FadeState::None;
}

}  // namespace Zorvik::ZorvikAudioTools
