#pragma once
// For each hand, a finger point and rotation: anchored at the local
// avatar's wrist bone where allowed, else at the tracked controller's hand
// offset. Only builds with hand controllers make one.

#include <functional>
#include <string>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class Fingers : public Singleton<Fingers> {
public:
    struct TransformBone {
        std::string name;
        Engine::Ref<Engine::Transform> transform;
    };
    // The avatar editor and the onboarding live in the layer above; the app
    // installs their answers at start and removes them at teardown.
    struct Gates {
        std::function<bool()> isEditingAvatar;
        std::function<bool()> onboardingCompleted;
    };
    static void SetGates(Gates gates);

    bool usefingers = false;
    TransformBone LeftWrist, RightWrist;
    Engine::Vector3 LeftFingerPosOffset{0.1807723f, 0.03495664f, -0.006216347f};
    Engine::Vector3 RightFingerPosOffset{-0.1807723f, -0.03495664f, 0.006216347f};
    Engine::Vector3 LeftFingerEuler{-21.437f, 12.34f, 17.396f};
    Engine::Vector3 RightFingerEuler{21.437f, 192.34f, -17.396f};
    Engine::Quaternion LeftFingerRot, RightFingerRot;
    Engine::Ref<Engine::Transform> LeftController, RightController;
    Engine::Ref<Engine::Transform> LeftFinger, RightFinger;
    bool FoundControllers = false;
    bool FoundAvatarWrists = false;

    Engine::Vector3 LeftFingerPos();
    Engine::Vector3 RightFingerPos();
    Engine::Quaternion LeftFingerRotation();
    Engine::Quaternion RightFingerRotation();
    void FindControllersAndWrists();
    // Depth first from t; the last match by name wins.
    static void SearchTransformRecursive(Engine::Transform* t, const std::vector<TransformBone*>& bones);
};

}  // namespace Zorvik
