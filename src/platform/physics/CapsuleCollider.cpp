#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Engine::CapsuleCollider, "Engine.CapsuleCollider",
                          Engine::Field("center", &Engine::CapsuleCollider::center),
                          Engine::Field("radius", &Engine::CapsuleCollider::radius),
                          Engine::Field("height", &Engine::CapsuleCollider::height),
                          Engine::Field("direction", &Engine::CapsuleCollider::direction),
                          Engine::Field("isTrigger", &Engine::CapsuleCollider::isTrigger),
                          Engine::Field("enabled", &Engine::CapsuleCollider::enabled));

namespace Engine {

namespace detail {
bool EnterSphere(const Ray& ray, const Vector3& c, float r, float& distance);
}

namespace {

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    if (len2 == 0) return a;
    const float s = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

}  // namespace

CapsuleCollider::~CapsuleCollider() = default;

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    const int axis = std::clamp(direction, 0, 2);
    const float along[3] = {std::abs(s.x), std::abs(s.y), std::abs(s.z)};
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, along[i]);
    worldRadius = std::abs(radius) * across;
    const float half = std::max(0.0f, std::abs(height) * along[axis] * 0.5f - worldRadius);
    const Vector3 unit(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    const Vector3 c = t->TransformPoint(center);
    const Vector3 dir = t->TransformDirection(unit).normalized();
    a = c - dir * half;
    b = c + dir * half;
}

Bounds CapsuleCollider::bounds() const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    Bounds box(a, Vector3(2 * r, 2 * r, 2 * r));
    box.Encapsulate(Bounds(b, Vector3(2 * r, 2 * r, 2 * r)));
    return box;
}

bool CapsuleCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Vector3 a, b;
    float r = 0;
    WorldSegment(a, b, r);
    if (r <= 0) return false;
    const Vector3 o = ray.origin();
    const Vector3 d = ray.direction();
    // Starting inside is no hit.
    if ((o - ClosestOnSegment(o, a, b)).magnitude() < r) return false;
    // The entry into the union of the body and the two end spheres is the
    // nearest entry into any of them.
    float best = std::numeric_limits<float>::infinity();
    const Vector3 ba = b - a, oa = o - a;
    const float baba = Vector3::Dot(ba, ba), bard = Vector3::Dot(ba, d), baoa = Vector3::Dot(ba, oa);
    const float rdoa = Vector3::Dot(d, oa), oaoa = Vector3::Dot(oa, oa);
    const float A = baba - bard * bard;
    if (baba > 0 && A > 1e-9f) {
        const float B = baba * rdoa - baoa * bard;
        const float C = baba * oaoa - baoa * baoa - r * r * baba;
        const float h = B * B - A * C;
        if (h >= 0) {
            const float t = (-B - std::sqrt(h)) / A;
            const float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = t;
        }
    }
    for (const Vector3& end : {a, b}) {
        float t = 0;
        if (detail::EnterSphere(ray, end, r, t)) best = std::min(best, t);
    }
    // No entry found stays infinite, which an unbounded cast would otherwise take.
    if (std::isinf(best) || !(best <= maxDistance)) return false;
    hit.point = ray.GetPoint(best);
    hit.normal = (hit.point - ClosestOnSegment(hit.point, a, b)).normalized();
    hit.distance = best;
    hit.collider = const_cast<CapsuleCollider*>(this);
    return true;
}

}  // namespace Engine
