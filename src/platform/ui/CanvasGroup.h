#pragma once
// Fades a part of the interface and decides whether it takes pointer input.
// Headless: the values are kept for the code that reads them. Scene data
// names it "Engine.CanvasGroup".
//
// Groups nest: an element's alpha is the product of the alphas of the
// enabled groups on its object and its ancestors, and it is interactable
// (or blocks rays) only when every one of them is. A group with
// ignoreParentGroups ends the walk upwards after itself.

#include "platform/engine/Behaviour.h"

namespace Engine {

class GameObject;

class CanvasGroup : public Behaviour {
public:
    CanvasGroup() = default;
    // Out of line: it keeps the type's registration in every link that uses the type.
    ~CanvasGroup() override;

    float alpha = 1.0f;
    bool interactable = true;
    // Whether the group's elements take pointer rays.
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct Resolved {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the groups over `go` (itself included) make of it; all true and
    // alpha 1 under no group. Disabled groups and groups on inactive objects do not count.
    static Resolved Resolve(const GameObject* go);
};

}  // namespace Engine
