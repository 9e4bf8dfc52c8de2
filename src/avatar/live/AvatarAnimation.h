#pragma once
// The avatar's animation: the animator values that follow its look (the
// seated pose and how thin or fat it is). The customisation component, a
// higher layer, hands it the values after each rebuild.

#include <functional>

#include "foundation/BaseComponent.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarIK;

class AvatarAnimation : public BaseComponent {
public:
    static constexpr const char* kSittingType = "SittingType";
    static constexpr const char* kThinFat = "ThinFat";

    // The avatar's animator (template data; found on this object or below when unset).
    Engine::Ref<Engine::Animator> m_animator;

    // Whether the current experience lets feet float; the experience layer
    // installs it while it runs an experience. Unset: feet on the ground.
    static void SetFloatingFeetSource(std::function<bool()> source);
    static bool FloatingFeet();

    // "SittingType" = x + 1 with crossed legs, else x; x is 2 with floating feet, else 0.
    void updateCrossedLegs(bool cross_legs);
    // "ThinFat" = the body size (0 to 1) of the avatar's current body type;
    // the avatar's IK then resyncs the hands.
    void updateThinFatInfo(float body_size);

    void Awake() override;

private:
    Engine::Animator* animator();
};

}  // namespace Zorvik
