/*
 * Copies the group's set pointers to the end of a caller's list, so that both then share the same
 * sets.
 */
#include "avatar/assembly/catalogue/BlendShapeSetGroup.h"

#include "platform/engine/Debug.h"

namespace Zorvik {

void BlendShapeSetGroup::appendToList(std::vector<std::shared_ptr<BlendShapeSet>>* list) const {
    if (!list) {
        Engine::Debug::LogError("Can't append to null blend list. Didn't expect this.");
        return;
    }
    list->insert(list->end(), m_blend_groups.begin(), m_blend_groups.end());
}

}  // namespace Zorvik
