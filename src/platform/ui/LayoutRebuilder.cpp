#include "platform/ui/LayoutRebuilder.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeCast.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

// Runs for every object of every root canvas twice a frame: the components
// are cast in place, nothing is collected. t's parent is active in the
// hierarchy (or t is the root, checked by the caller).
void LayOut(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (detail::ComponentOf<RectTransform>(go)) {
        detail::ForEachComponentOf<ContentSizeFitter>(go, [axis](ContentSizeFitter* f) {
            if (f->enabled()) f->SetLayout(axis);
        });
        detail::ForEachComponentOf<HorizontalOrVerticalLayoutGroup>(go, [axis](HorizontalOrVerticalLayoutGroup* g) {
            if (g->enabled()) g->SetLayout(axis);
        });
    }
    // By index: a layout step may not reorder children, but stay safe if one does.
    for (int i = 0; i < t->childCount(); ++i) LayOut(t->GetChild(i), axis);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->transform()) return;
    for (const int axis : {0, 1})
        if (root->gameObject()->activeInHierarchy()) LayOut(root->transform(), axis);
}

}  // namespace Engine
