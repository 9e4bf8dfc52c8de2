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
    if (!std::isfinite(x)) x = 0;
    return std::clamp(Engine::Mathf::RoundToEven(x, 4), 0.0f, std::max(MaxVolume(), 0.0f));
}

}  // namespace Zorvik::ZorvikAudioTools
