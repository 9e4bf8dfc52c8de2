/*
 * Holds what the limiters share: when Apply runs, which transforms take part, and the conversions
 * between world and parent space. Update and LateUpdate both test m_update_mode, so a limiter
 * applies itself in only one of them.
 */
#include "avatar/live/PositionLimiterBase.h"

#include <string>

#include "platform/engine/Debug.h"

namespace Zorvik {

PositionLimiterBase::~PositionLimiterBase() = default;

void PositionLimiterBase::Update() {
    if (m_update_mode == UpdateMode::PerFrame) Apply();
}

void PositionLimiterBase::LateUpdate() {
    if (m_update_mode == UpdateMode::AfterAnimation) Apply();
}

Engine::Vector3 PositionLimiterBase::ToParentSpace(const Engine::Transform* limited, const Engine::Vector3& world) {
    const Engine::Transform* parent = limited ? limited->parent() : nullptr;
    return parent ? parent->InverseTransformPoint(world) : world;
}

Engine::Vector3 PositionLimiterBase::SourcePosition() const {
    const Engine::Transform* source = m_source_transform ? m_source_transform.get() : m_limited_transform.get();
    return source ? source->position() : transform()->position();
}

void PositionLimiterBase::DefaultTransformsOrDisable() {
    // The limited transform is filled first because the source may be copied from it on the next
    // line.
    if (!m_limited_transform) m_limited_transform = Engine::Ref<Engine::Transform>(transform());
    if (!m_source_transform) m_source_transform = m_limited_transform;
    if (!m_anchor_transform) SetEnabled(false);
}

void PositionLimiterBase::InitTransforms(Engine::Transform* target, Engine::Transform* anchor,
                                         Engine::Transform* source, const char* type) {
    if (!target) target = transform();
    if (!anchor) {
        Engine::Debug::LogError(std::string("Can't init ") + type + " from null anchor, disabling!");
        SetEnabled(false);
        // Returning here leaves any transforms from an earlier call untouched.
        return;
    }
    m_source_transform = Engine::Ref<Engine::Transform>(source ? source : target);
    m_limited_transform = Engine::Ref<Engine::Transform>(target);
    m_anchor_transform = Engine::Ref<Engine::Transform>(anchor);
    // Enables the limiter again if an earlier call with a null anchor had disabled it.
    SetEnabled(true);
}

bool PositionLimiterBase::OffsetFromAnchor(const Engine::Vector3& world, Engine::Vector3& origin,
                                           Engine::Vector3& offset, float& length) const {
    // With the anchor at (1,0,0) and world at (4,4,0), the offset is (3,4,0) and the length 5. All
    // three outputs are written even when the result is false, so callers can return origin.
    origin = m_anchor_transform ? m_anchor_transform->position() : Engine::Vector3::zero;
    offset = world - origin;
    length = offset.magnitude();
    return length >= Engine::Vector3::kEpsilon;
}

}  // namespace Zorvik
