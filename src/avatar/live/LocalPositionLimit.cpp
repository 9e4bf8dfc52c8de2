/*
 * Holds a transform inside a box given in an anchor's local space. Apply takes the source position
 * through the anchor's space, where it is limited, back to world space and then into the limited
 * transform's parent space. Start fills in references left unset.
 */
#include "avatar/live/LocalPositionLimit.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LocalPositionLimit, "Zorvik.LocalPositionLimit",
                          Engine::Field("m_update_mode", &Zorvik::LocalPositionLimit::m_update_mode),
                          Engine::Field("m_source_transform", &Zorvik::LocalPositionLimit::m_source_transform),
                          Engine::Field("m_limited_transform", &Zorvik::LocalPositionLimit::m_limited_transform),
                          Engine::Field("m_anchor_transform", &Zorvik::LocalPositionLimit::m_anchor_transform),
                          Engine::Field("m_axis", &Zorvik::LocalPositionLimit::m_axis),
                          Engine::Field("m_min", &Zorvik::LocalPositionLimit::m_min),
                          Engine::Field("m_max", &Zorvik::LocalPositionLimit::m_max));

namespace Zorvik {

LocalPositionLimit::~LocalPositionLimit() = default;

void LocalPositionLimit::Start() {
    if (!m_limited_transform) m_limited_transform = Engine::Ref<Engine::Transform>(transform());
    // The default anchor is the parent of this component's own transform, even when
    // m_limited_transform names another one. A root object has no parent, so it ends up disabled
    // below.
    if (!m_anchor_transform) m_anchor_transform = Engine::Ref<Engine::Transform>(transform()->parent());
    if (!m_anchor_transform) {
        Engine::Debug::Log("Disabling LocalPositionLimit, no anchor transform");
        SetEnabled(false);
    }
}

Engine::Vector3 LocalPositionLimit::LimitLocal(const Engine::Vector3& world) const {
    const Engine::Vector3 l = m_anchor_transform ? m_anchor_transform->InverseTransformPoint(world) : world;
    const Engine::Vector3 c(Clamp(l.x, m_min.x, m_max.x), Clamp(l.y, m_min.y, m_max.y),
                            Clamp(l.z, m_min.z, m_max.z));
    // The scale comes after the clamp, so it shrinks or stretches the reachable box too: with
    // limits -1..1 and an axis value of 0.5, a local 3 becomes 1 and then 0.5.
    return Engine::Vector3::Scale(c, m_axis);
}

// Answers for any world point without changing m_difference, so difference() still tells of the
// last GetLocalPosition.
Engine::Vector3 LocalPositionLimit::GetLimitedPosition(const Engine::Vector3& world) {
    const Engine::Vector3 d = LimitLocal(world);
    return m_anchor_transform ? m_anchor_transform->TransformPoint(d) : d;
}

Engine::Vector3 LocalPositionLimit::GetLocalPosition() {
    const Engine::Vector3 point = SourcePosition();
    m_difference = LimitLocal(point);
    // The way back goes through world space because the anchor need not be the limited transform's
    // parent.
    const Engine::Vector3 world = m_anchor_transform ? m_anchor_transform->TransformPoint(m_difference) : m_difference;
    return ToParentSpace(m_limited_transform.get(), world);
}

void LocalPositionLimit::Apply() {
    if (!m_limited_transform) return;
    m_limited_transform->SetLocalPosition(GetLocalPosition());
}

}  // namespace Zorvik
