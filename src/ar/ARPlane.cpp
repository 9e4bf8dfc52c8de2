/*
 * Stores the parts of one plane hit just as the caller passes them, without checks, so users must
 * test the references themselves.
 */
#include "ar/ARPlane.h"

#include "ar/ARPlaneHandler.h"

namespace Zorvik {

ARPlane::ARPlane(Engine::Vector2 screen_hit_pos, Engine::Transform* root_transform, Engine::Transform* anchor_transform,
                 Engine::Vector2 extents, ARPlaneHandler* handler)
    : m_screen_hit_pos(screen_hit_pos),
      m_root_transform(root_transform),
      m_anchor_transform(anchor_transform),
      m_extents(extents),
      m_handler(handler) {}

}  // namespace Zorvik
