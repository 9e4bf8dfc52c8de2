/*
 * Folds the groups met on the way from an object up through its ancestors into one result, worked
 * out afresh on each call.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeCast.h"

ZORVIK_REGISTER_COMPONENT(Engine::CanvasGroup, "Engine.CanvasGroup", Engine::Field("alpha", &Engine::CanvasGroup::alpha),
                          Engine::Field("interactable", &Engine::CanvasGroup::interactable),
                          Engine::Field("blocksRaycasts", &Engine::CanvasGroup::blocksRaycasts),
                          Engine::Field("ignoreParentGroups", &Engine::CanvasGroup::ignoreParentGroups));

namespace Engine {

CanvasGroup::~CanvasGroup() = default;

CanvasGroup::Resolved CanvasGroup::Resolve(const GameObject* go) {
    Resolved r;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        detail::ForEachComponentOf<CanvasGroup>(t->gameObject(), [&](const CanvasGroup* group) {
            // A skipped group does not end the walk either, even with ignoreParentGroups set.
            if (!group->enabled() || !group->gameObject()->activeInHierarchy()) return;
            // Alphas of 0.5 and 0.4 give 0.2; a flag that has become false stays false whatever
            // the groups higher up say.
            r.alpha *= group->alpha;
            r.interactable = r.interactable && group->interactable;
            r.blocksRaycasts = r.blocksRaycasts && group->blocksRaycasts;
            // Only noted here, so that other groups on the same object still count before the walk
            // ends.
            stop = stop || group->ignoreParentGroups;
        });
        if (stop) break;
    }
    return r;
}

}  // namespace Engine
