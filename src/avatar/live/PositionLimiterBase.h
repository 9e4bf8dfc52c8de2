#pragma once
// Base of the limiters that keep a point inside a region around an anchor
// transform. Enabled, a limiter moves its limited transform each frame (in
// the update, or after animation); disabled, it is a pure function that
// other code calls through GetLimitedPosition.

#include "foundation/BaseComponent.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Vector3.h"

namespace Zorvik {

class PositionLimiterBase : public BaseComponent {
public:
    enum class UpdateMode : int { PerFrame = 0, AfterAnimation = 1 };

    ~PositionLimiterBase() override;

    UpdateMode m_update_mode = UpdateMode::PerFrame;

    // Moves the limited transform to the limited position of its source.
    virtual void Apply() {}
    // That position in the space of the limited transform's parent (world
    // space without a parent).
    virtual Engine::Vector3 GetLocalPosition() { return Engine::Vector3::zero; }
    // The limited form of a world point, in world space.
    virtual Engine::Vector3 GetLimitedPosition(const Engine::Vector3& world) = 0;

    void Update() override;
    void LateUpdate() override;

protected:
    PositionLimiterBase() = default;
    // A world point in the space of `limited`'s parent.
    static Engine::Vector3 ToParentSpace(const Engine::Transform* limited, const Engine::Vector3& world);
    // The engine's clamp: the minimum wins below it, the maximum above it,
    // even when the two are inverted.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
};

}  // namespace Zorvik
