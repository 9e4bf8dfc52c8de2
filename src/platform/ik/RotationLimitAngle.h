#pragma once
// A swing-and-twist limit: the bone's axis may swing at most `limit` degrees
// away from its rest direction, and the bone may twist about that axis at
// most `twistLimit` degrees either way. Scene data: "Engine.RotationLimitAngle"
// ("axis", "weight", "limit", "twistLimit", "enabled").

#include "platform/ik/RotationLimit.h"

namespace Engine {

class RotationLimitAngle : public RotationLimit {
public:
    ~RotationLimitAngle() override;
    float limit = 45.0f;
    float twistLimit = 180.0f;
    Quaternion LimitRotation(const Quaternion& relative) const override;
};

}  // namespace Engine
