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
    Engine::Ref<Engine::Transform> m_source_transform;
    Engine::Ref<Engine::Transform> m_limited_transform;
    Engine::Ref<Engine::Transform> m_anchor_transform;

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
    // The point being limited: the source, else the limited transform, else
    // this object.
    Engine::Vector3 SourcePosition() const;
    // Limited defaults to this object and source to limited; without an
    // anchor there is nothing to limit around, so the limiter disables itself.
    void DefaultTransformsOrDisable();
    // Wires the three transforms (target null: this object; source null: the
    // target). A null anchor is logged under `type` and disables the limiter.
    void InitTransforms(Engine::Transform* target, Engine::Transform* anchor, Engine::Transform* source,
                        const char* type);
    // The anchor's position (origin without one) and `world`'s offset and
    // distance from it; false when the point sits on the anchor, which gives
    // no direction (dividing by it would send NaN to the bones).
    bool OffsetFromAnchor(const Engine::Vector3& world, Engine::Vector3& origin, Engine::Vector3& offset,
                          float& length) const;
    // The engine's clamp: the minimum wins below it, the maximum above it,
    // even when the two are inverted.
    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
};

}  // namespace Zorvik
