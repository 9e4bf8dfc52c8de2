/*
 * Runs scene-wide queries over the live colliders of the current runtime's ColliderSet. Counts
 * filters each collider by layer and trigger setting before its shape is tested. RaycastAll and
 * SphereCastAll collect one hit per collider and sort them by distance; the single-hit forms take
 * the first of that list, so they cost as much as the full query. OverlapSphere uses the same
 * filter but returns colliders unsorted.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/physics/ColliderSet.h"

namespace Engine {

namespace {

bool Counts(const Collider& c, int layerMask, QueryTriggerInteraction triggers, bool hitTriggers) {
    // Needs a collider with an object, which ColliderSet::Live guarantees for the ones it returns.
    const int layer = c.gameObject()->layer();
    // The range is checked before the shift, because shifting a 32-bit value by 32 or more is
    // undefined. Layer 2 tests bit value 4, the one DefaultRaycastLayers leaves out.
    if (layer < 0 || layer > 31 || (static_cast<unsigned>(layerMask) & (1u << layer)) == 0) return false;
    if (!c.isTrigger) return true;
    switch (triggers) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        case QueryTriggerInteraction::UseGlobal: return hitTriggers;
    }
    // Reached only with a value outside the enumeration, which then counts the trigger.
    return true;
}

}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // Written as a negated comparison so that NaN is refused along with negative distances; 0 and
    // infinity pass.
    if (!(maxDistance >= 0) || ray.direction() == Vector3::zero) return hits;
    auto& set = Runtime::Get().Service<ColliderSet>();
    for (Collider* c : set.Live()) {
        if (!Counts(*c, layerMask, triggers, set.queriesHitTriggers)) continue;
        // A new hit for each collider keeps fields that a shape does not set, such as
        // triangleIndex, at their defaults instead of another collider's values.
        RaycastHit hit;
        if (c->Raycast(ray, hit, maxDistance)) hits.push_back(hit);
    }
    // Stable: equal distances keep the order the colliders were made in.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask,
                                               QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // A radius of 0 is accepted and becomes a ray cast in Collider::SphereCast, while negative and
    // NaN radii find nothing.
    if (!(maxDistance >= 0) || !(radius >= 0) || ray.direction() == Vector3::zero) return hits;
    auto& set = Runtime::Get().Service<ColliderSet>();
    for (Collider* c : set.Live()) {
        if (!Counts(*c, layerMask, triggers, set.queriesHitTriggers)) continue;
        RaycastHit hit;
        if (c->SphereCast(ray, radius, hit, maxDistance)) hits.push_back(hit);
    }
    // Colliders overlapped at the start have distance 0 and so come first; the stable sort keeps
    // them in creation order.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                               float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return SphereCastAll(Ray(origin, direction), radius, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
    auto hits = SphereCastAll(ray, radius, maxDistance, layerMask, triggers);
    // On a miss the caller's hit is left as it was.
    if (hits.empty()) return false;
    hit = hits.front();
    return true;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return SphereCast(Ray(origin, direction), radius, hit, maxDistance, layerMask, triggers);
}

// Solid shapes return the position itself when it is inside them, so a collider that encloses the
// whole sphere is found at distance 0. A mesh is a surface and is found only when a triangle lies
// within the radius. The default mask here is AllLayers, unlike that of the casts.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    auto& set = Runtime::Get().Service<ColliderSet>();
    for (Collider* c : set.Live())
        if (Counts(*c, layerMask, triggers, set.queriesHitTriggers) && (c->ClosestPoint(position) - position).magnitude() <= radius)
            out.push_back(c);
    return out;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    auto hits = RaycastAll(ray, maxDistance, layerMask, triggers);
    if (hits.empty()) return false;
    // The list is sorted nearest first with ties in creation order, so its front is the hit to
    // report.
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::queriesHitTriggers() { return Runtime::Get().Service<ColliderSet>().queriesHitTriggers; }

// The flag is kept in the current runtime's ColliderSet, so it affects later queries there that
// use UseGlobal; Ignore and Collide override it.
void Physics::SetQueriesHitTriggers(bool value) { Runtime::Get().Service<ColliderSet>().queriesHitTriggers = value; }

}  // namespace Engine
