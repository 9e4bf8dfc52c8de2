/*
 * Turns a loudness into a whole number of lit steps and sets the bar's fill from it.
 */
#include "menus/VUMeter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Image.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::VUMeter, "Zorvik.VUMeter");

namespace Zorvik {

void VUMeter::RegisterFields(Engine::ComponentFields<VUMeter>& f) {
    f.Add("m_liveImage", &VUMeter::m_liveImage);
    f.Add("m_vuCalibrateMult", &VUMeter::m_vuCalibrateMult);
}

int VUMeter::Steps(float level, float calibrateMult) {
    float x = level * 0.01f * calibrateMult;
    // A NaN loudness (a broken source) shows an empty bar.
    if (!(x > 0)) x = 0;
    x = std::min(x, 1.0f);
    // With multiplier 4, a level of 10 gives x = 0.4, log10(4.6) = 0.663 and 8.95, so 8 steps; x =
    // 1 gives 13.5, which floors to the full 13.
    const double steps = std::floor(std::log10(9.0 * x + 1.0) * 13.5);
    return std::clamp(static_cast<int>(steps), 0, kSteps);
}

void VUMeter::SetLevel(float level) {
    const int steps = Steps(level, m_vuCalibrateMult);
    m_lastValue = static_cast<float>(steps);
    if (Engine::Image* bar = m_liveImage.get()) bar->fillAmount = m_lastValue / static_cast<float>(kSteps);
}

}  // namespace Zorvik
