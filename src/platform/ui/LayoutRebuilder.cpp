#include "platform/ui/LayoutRebuilder.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {

void LayOut(Transform* t, int axis) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (go->GetComponent<RectTransform>()) {
        for (ContentSizeFitter* f : go->GetComponents<ContentSizeFitter>()) {
            if (f->enabled()) f->SetLayout(axis);
        }
        for (HorizontalOrVerticalLayoutGroup* g : go->GetComponents<HorizontalOrVerticalLayoutGroup>()) {
            if (g->enabled()) g->SetLayout(axis);
        }
    }
    // By index: a layout step may not reorder children, but stay safe if one does.
    for (int i = 0; i < t->childCount(); ++i) LayOut(t->GetChild(i), axis);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root || !root->transform()) return;
    LayOut(root->transform(), 0);
    LayOut(root->transform(), 1);
}

}  // namespace Engine
