#pragma once
// A level meter: a bar of kSteps steps whose fill shows a loudness. The
// loudness is scaled by m_vuCalibrateMult / 100 and clamped to [0, 1]; the
// step count follows log10(9x + 1), so quiet voices still move the bar and
// with the default multiplier a loudness of 25 or more fills it.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Image;
template <class C>
class ComponentFields;
}  // namespace Engine

namespace Zorvik {

class VUMeter : public BaseComponent {
public:
    static constexpr int kSteps = 13;

    // The bar (its fill amount is steps / kSteps).
    Engine::Ref<Engine::Image> m_liveImage;
    // The step count shown last.
    float m_lastValue = 0;
    float m_vuCalibrateMult = 4;

    void SetLevel(float level);
    // The whole steps a loudness lights with the multiplier: 0..kSteps.
    static int Steps(float level, float calibrateMult);

    static void RegisterFields(Engine::ComponentFields<VUMeter>& f);
};

}  // namespace Zorvik
