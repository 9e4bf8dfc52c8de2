#pragma once
// A scene object's furniture being changed, for editing tools (no behaviour).

#include "experiences/scene/Furniture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

struct ChangeableFurniture {
    Engine::Ref<Engine::GameObject> obj;
    int index = 0;
    float scaler = 1.0f;
    float time = 0;
    float dir = 1.0f;
    float originalDirection = 0;
    Furniture newItem;
    int colorIndex = 0;
    int newItemColorIndex = 0;
};

}  // namespace Zorvik
