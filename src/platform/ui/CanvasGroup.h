#pragma once
// Fades a part of the interface and decides whether it takes pointer input.
// Headless: the values are kept for the code that reads them. Scene data
// names it "Engine.CanvasGroup".

#include "platform/engine/Component.h"

namespace Engine {

class CanvasGroup : public Component {
public:
    CanvasGroup() = default;
    // Out of line: it keeps the type's registration in every link that uses the type.
    ~CanvasGroup() override;

    float alpha = 1.0f;
    bool interactable = true;
    // Whether the group's elements take pointer rays.
    bool blocksRaycasts = true;
};

}  // namespace Engine
