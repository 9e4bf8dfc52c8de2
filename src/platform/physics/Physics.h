#pragma once
// Ray and sphere casts against the live colliders of the current runtime
// (Collider.h). A cast finds the nearest collider whose layer is in the mask
// (bit n for layer n; LayerMask::GetMask makes one from names) and that the
// ray enters within maxDistance (infinity: unbounded); ties go to the
// collider made first. Triggers count unless the query says Ignore
// (UseGlobal follows queriesHitTriggers, true by default).
//
// A sphere cast moves a sphere along the ray (Collider::SphereCast): a
// collider the sphere overlaps at the start is hit at distance 0 with the
// point (0, 0, 0).
//
//   auto hits = Physics::SphereCastAll(Ray(chest, toHand), 0.05f, 5.0f,
//                                      LayerMask::GetMask({"Environment"}));

#include <limits>
#include <vector>

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"

namespace Engine {

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    // Every layer but "Ignore Raycast" (2).
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Without the hit.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Every collider the moving sphere touches, nearest first.
    static std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = Infinity,
                                                 int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                 float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest of them.
    static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance = Infinity,
                           int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The colliders a sphere at rest touches or holds, oldest first.
    static std::vector<Collider*> OverlapSphere(const Vector3& position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
};

}  // namespace Engine
