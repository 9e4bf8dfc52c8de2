/*
 * Limits a point by casting a ray from the anchor towards it and placing it on that line at a
 * distance chosen from the hit, the mode or the mask. While the limiter is enabled, the base class
 * calls Apply, which goes through GetLocalPosition and GetLimitedPosition and then into parent
 * space. GetLimitedPosition can also be called alone with a world point; it moves no transform but
 * overwrites m_ray. Transforms and limits have to be set before the result means anything.
 */
#include "avatar/live/LocalPositionLimitRaycast.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::LocalPositionLimitRaycast, "Zorvik.LocalPositionLimitRaycast",
                          Engine::Field("m_update_mode", &Zorvik::LocalPositionLimitRaycast::m_update_mode),
                          Engine::Field("m_mode", &Zorvik::LocalPositionLimitRaycast::m_mode),
                          Engine::Field("m_source_transform", &Zorvik::LocalPositionLimitRaycast::m_source_transform),
                          Engine::Field("m_limited_transform", &Zorvik::LocalPositionLimitRaycast::m_limited_transform),
                          Engine::Field("m_anchor_transform", &Zorvik::LocalPositionLimitRaycast::m_anchor_transform),
                          Engine::Field("m_physics_mask", &Zorvik::LocalPositionLimitRaycast::m_physics_mask),
                          Engine::Field("m_min_distance", &Zorvik::LocalPositionLimitRaycast::m_min_distance),
                          Engine::Field("m_max_distance", &Zorvik::LocalPositionLimitRaycast::m_max_distance));

namespace Zorvik {

LocalPositionLimitRaycast::~LocalPositionLimitRaycast() = default;

// Fills only references that are still empty, so transforms wired earlier by init are kept.
void LocalPositionLimitRaycast::Start() { DefaultTransformsOrDisable(); }

void LocalPositionLimitRaycast::setDistanceLimits(float min, float max) {
    m_min_distance = min;
    m_max_distance = max;
}

Engine::Vector3 LocalPositionLimitRaycast::GetLimitedPosition(const Engine::Vector3& world) {
    Engine::Vector3 o;
    Engine::Vector3 v;
    float length = 0.0f;
    if (!OffsetFromAnchor(world, o, v, length)) return o;
    const Engine::Vector3 u = v / length;
    float x = 0.0f;
    if (m_physics_mask != 0) {
        x = length;
        // The ray starts at the minimum distance, so hit.distance counts from there and the
        // minimum is added back to get a distance from the anchor. With limits 1 and 3 the cast is
        // 2 long, and a hit 0.5 along it gives x = 1.5.
        m_ray = Engine::Ray(o + u * m_min_distance, u);
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(m_ray, hit, m_max_distance - m_min_distance, m_physics_mask))
            x = hit.distance + m_min_distance;
        else if (m_mode == Mode::DefaultToMaxDistance)
            x = m_max_distance;
    }
    // After a miss x can still be the point's own distance, for example 5, which limits 1 and 3
    // bring down to 3.
    return o + u * Clamp(x, m_min_distance, m_max_distance);
}

Engine::Vector3 LocalPositionLimitRaycast::GetLocalPosition() {
    const Engine::Vector3 point = SourcePosition();
    return ToParentSpace(m_limited_transform.get(), GetLimitedPosition(point));
}

void LocalPositionLimitRaycast::Apply() {
    if (!m_limited_transform) return;
    m_limited_transform->SetLocalPosition(GetLocalPosition());
}

void LocalPositionLimitRaycast::init(Engine::Transform* target, Engine::Transform* anchor, Engine::Transform* source) {
    InitTransforms(target, anchor, source, "LocalPositionLimitRaycast");
}

LocalPositionLimitRaycast* LocalPositionLimitRaycast::createAndInitialize(
    const std::string& name, Engine::Transform* target, Engine::Transform* anchor, Engine::Transform* parent,
    Engine::Transform* source, float min_distance, float max_distance, int physics_mask) {
    Engine::GameObject* obj = Engine::GameObject::Create(name);
    if (parent) obj->transform()->SetParent(parent, true);
    auto* limiter = obj->AddComponent<LocalPositionLimitRaycast>();
    // A null anchor disables the limiter but does not stop the creation: limits and mask are still
    // stored and the limiter is returned.
    limiter->init(target, anchor, source);
    limiter->setDistanceLimits(min_distance, max_distance);
    limiter->m_physics_mask = physics_mask;
    return limiter;
}

}  // namespace Zorvik
