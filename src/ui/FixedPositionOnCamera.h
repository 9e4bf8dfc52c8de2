#pragma once
// Holds an object at a fixed offset in the head's frame, late in each frame
// (not in the phone view); filtered, the head's pitch is ignored. With
// shouldFaceHead it turns its forward axis to the head.

#include "foundation/BaseComponent.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class FixedPositionOnCamera : public BaseComponent {
public:
    Engine::Vector3 offset{0, 0, 2};
    bool shouldFaceHead = true;
    bool useFilteredPositioning = false;

    void LateUpdate() override;
};

}  // namespace Zorvik
