#pragma once
// One head sample: when, the head's transform, and the voice's loudness.

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace Zorvik {

struct HeadTransformUpdate {
    float timestamp = 0;
    Engine::Ref<Engine::Transform> headTransform;
    float loudness = 0;
};

}  // namespace Zorvik
