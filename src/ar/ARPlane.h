#pragma once
// One plane hit: the visual's root, the surface that was hit (its world
// position is the anchor the scene is aligned to), the surface's size and
// the visual's handler, with the screen point of the touch or cast. Made by
// the ray caster; kept by it as its last hit and by the scene placement as
// the plane it is aligned to.

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector2.h"

namespace Zorvik {

class ARPlaneHandler;

class ARPlane {
public:
    ARPlane(Engine::Vector2 screen_hit_pos, Engine::Transform* root_transform, Engine::Transform* anchor_transform,
            Engine::Vector2 extents, ARPlaneHandler* handler);

    Engine::Vector2 m_screen_hit_pos;
    Engine::Ref<Engine::Transform> m_root_transform;
    Engine::Ref<Engine::Transform> m_anchor_transform;
    // The surface's size (its local scale x and z times 10).
    Engine::Vector2 m_extents;
    Engine::Ref<ARPlaneHandler> m_handler;
};

}  // namespace Zorvik
