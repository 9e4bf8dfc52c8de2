#pragma once
// A wall clock on this device's local time: hour, minute and an optional
// second hand that sweeps or ticks along a bounce curve.

#include "foundation/BaseComponent.h"
#include "platform/engine/AnimationCurveField.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class WallClock : public BaseComponent {
public:
    Engine::Ref<Engine::Transform> m_hourHand;
    Engine::Ref<Engine::Transform> m_minuteHand;
    Engine::Ref<Engine::Transform> m_secondHand;
    bool m_sweepSecondHand = false;
    Engine::AnimationCurve m_bounceCurve;

    void Update() override;
};

}  // namespace Zorvik
