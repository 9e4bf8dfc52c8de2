/*
 * Limits a point to a shell around the anchor by clamping its distance and keeping its direction,
 * with no physics query. Apply reads the source position, has GetLimitedPosition clamp it in world
 * space, and writes the result as a local position of the limited transform. It can also copy the
 * source's rotation. The limits are plain fields read on each call, so a change takes effect at
 * the next one.
 */
#include "avatar/live/LocalPositionLimitSphere.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LocalPositionLimitSphere, "Zorvik.LocalPositionLimitSphere",
                          Engine::Field("m_update_mode", &Zorvik::LocalPositionLimitSphere::m_update_mode),
                          Engine::Field("m_source_transform", &Zorvik::LocalPositionLimitSphere::m_source_transform),
                          Engine::Field("m_limited_transform", &Zorvik::LocalPositionLimitSphere::m_limited_transform),
                          Engine::Field("m_anchor_transform", &Zorvik::LocalPositionLimitSphere::m_anchor_transform),
                          Engine::Field("m_min_distance", &Zorvik::LocalPositionLimitSphere::m_min_distance),
                          Engine::Field("m_max_distance", &Zorvik::LocalPositionLimitSphere::m_max_distance),
                          Engine::Field("m_sync_rotation", &Zorvik::LocalPositionLimitSphere::m_sync_rotation));

namespace Zorvik {

LocalPositionLimitSphere::~LocalPositionLimitSphere() = default;

void LocalPositionLimitSphere::Start() { DefaultTransformsOrDisable(); }

// The pair is stored unchecked; if min exceeds max, Clamp still returns one of the two limits.
void LocalPositionLimitSphere::setDistanceLimits(float min, float max) {
    m_min_distance = min;
    m_max_distance = max;
}

Engine::Vector3 LocalPositionLimitSphere::GetLimitedPosition(const Engine::Vector3& world) {
    Engine::Vector3 o;
    Engine::Vector3 v;
    float length = 0.0f;
    if (!OffsetFromAnchor(world, o, v, length)) return o;
    // The offset goes in at full length while GetPoint is given a distance, so this relies on Ray
    // reducing its direction to unit length.
    m_ray = Engine::Ray(o, v);
    // With limits 1 and 2, a point 5 away ends at 2, one 0.3 away at 1, and one 1.5 away keeps its
    // distance.
    return m_ray.GetPoint(Clamp(length, m_min_distance, m_max_distance));
}

Engine::Vector3 LocalPositionLimitSphere::GetLocalPosition() {
    const Engine::Vector3 point = SourcePosition();
    return ToParentSpace(m_limited_transform.get(), GetLimitedPosition(point));
}

void LocalPositionLimitSphere::Apply() {
    if (!m_limited_transform) return;
    m_limited_transform->SetLocalPosition(GetLocalPosition());
    // The rotation is copied whole, without any limit, and goes to this component's own object,
    // while the position above goes to the limited transform. The two are the same transform when
    // init was given no target.
    if (m_sync_rotation && m_source_transform) transform()->SetRotation(m_source_transform->rotation());
}

void LocalPositionLimitSphere::init(Engine::Transform* target, Engine::Transform* anchor, Engine::Transform* source) {
    InitTransforms(target, anchor, source, "LocalPositionLimitSphere");
}

LocalPositionLimitSphere* LocalPositionLimitSphere::createAndInitialize(const std::string& name, Engine::Transform* target,
                                                                        Engine::Transform* anchor, Engine::Transform* parent,
                                                                        Engine::Transform* source, float min_distance,
                                                                        float max_distance) {
    Engine::GameObject* obj = Engine::GameObject::Create(name);
    // When target is null the new object is itself the limited transform, so this parent sets the
    // space its local position is written in.
    if (parent) obj->transform()->SetParent(parent, true);
    auto* limiter = obj->AddComponent<LocalPositionLimitSphere>();
    limiter->init(target, anchor, source);
    limiter->setDistanceLimits(min_distance, max_distance);
    return limiter;
}

}  // namespace Zorvik
