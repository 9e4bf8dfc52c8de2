#pragma once
// Keeps a goal at a bounded distance from a point of the avatar's IK, on
// the line toward a target; the pointing gesture uses it as the goal of the
// chest and the right arm.

#include <string>

#include "avatar/live/AvatarGestures.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

class AvatarIK;

class DynamicGestureTarget : public BaseComponent {
public:
    Engine::Ref<Engine::Transform> m_origin;
    float m_min_distance = 1;
    float m_max_distance = 1;
    bool m_sync_rotation = true;

    Engine::Transform* Target() const { return m_target.get(); }
    void SetTarget(Engine::Transform* t) { m_target = Engine::Ref<Engine::Transform>(t); }

    // A negative distance keeps the default.
    static DynamicGestureTarget* createAndInitialize(const std::string& name, AvatarIK* ik,
                                                     AvatarGestures::IKChain origin, Engine::Transform* target,
                                                     Engine::Transform* parent, float min_distance,
                                                     float max_distance);
    void init(AvatarIK* ik, AvatarGestures::IKChain origin, Engine::Transform* target);

    // Inactive until init succeeds.
    void Awake() override;
    void Update() override;

private:
    Engine::Ref<Engine::Transform> m_target;
};

}  // namespace Zorvik
