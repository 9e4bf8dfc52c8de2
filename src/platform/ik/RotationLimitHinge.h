#pragma once
// A hinge: the bone turns only about `axis`, between `min` and `max` degrees
// from its rest rotation; any swing off the axis is dropped. Scene data:
// "Engine.RotationLimitHinge" ("axis", "weight", "min", "max", "enabled").

#include "platform/ik/RotationLimit.h"

namespace Engine {

class RotationLimitHinge : public RotationLimit {
public:
    ~RotationLimitHinge() override;
    float min = -45.0f;
    float max = 90.0f;
    Quaternion LimitRotation(const Quaternion& relative) const override;
};

}  // namespace Engine
