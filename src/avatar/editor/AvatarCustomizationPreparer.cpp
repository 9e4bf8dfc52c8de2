/*
 * Reports the avatar editor as ready once its open controls hold a seat, binding that seat by name
 * on the way if it is not set yet.
 */
#include "avatar/editor/AvatarCustomizationPreparer.h"

#include "avatar/editor/AvatarCustomizationControls.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::AvatarCustomizationPreparer, "Zorvik.AvatarCustomizationPreparer");

namespace Zorvik {

bool AvatarCustomizationPreparer::HasPrepared() {
    AvatarCustomizationControls* controls = AvatarCustomizationControls::s_open_instance();
    if (!controls) return false;
    // A seat already bound skips the lookup. A failed Find leaves it empty, so the next call
    // searches again.
    if (!controls->m_sitting_area && !controls->m_sitting_area_name.empty())
        if (Engine::GameObject* seat = Engine::GameObject::Find(controls->m_sitting_area_name))
            controls->m_sitting_area = Engine::Ref<Engine::Transform>(seat->transform());
    return static_cast<bool>(controls->m_sitting_area);
}

}  // namespace Zorvik
