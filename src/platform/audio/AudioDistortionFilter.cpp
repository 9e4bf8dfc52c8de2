#include "platform/audio/AudioDistortionFilter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"

ZORVIK_REGISTER_COMPONENT(Engine::AudioDistortionFilter, "Engine.AudioDistortionFilter",
                          Engine::Field("distortionLevel", &Engine::AudioDistortionFilter::levelField));

namespace Engine {

void AudioDistortionFilter::SetDistortionLevel(float v) {
    m_level = levelField = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.5f;
}

void AudioDistortionFilter::Process(float* io, int frames, int) {
    if (m_level <= 0) return;
    // y = (1 + k) x / (1 + k |x|): unity for small k, a hard knee as k grows.
    const float level = std::min(m_level, 0.999f);
    const float k = 2 * level / (1 - level);
    for (int i = 0; i < 2 * frames; ++i) {
        const float x = io[i];
        io[i] = (1 + k) * x / (1 + k * std::fabs(x));
    }
}

}  // namespace Engine
