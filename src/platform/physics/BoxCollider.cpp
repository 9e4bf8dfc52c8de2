#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

ZORVIK_REGISTER_COMPONENT(Engine::BoxCollider, "Engine.BoxCollider", Engine::Field("center", &Engine::BoxCollider::center),
                          Engine::Field("size", &Engine::BoxCollider::size),
                          Engine::Field("isTrigger", &Engine::BoxCollider::isTrigger),
                          Engine::Field("enabled", &Engine::BoxCollider::enabled));

namespace Engine {

BoxCollider::~BoxCollider() = default;

Bounds BoxCollider::bounds() const {
    const Transform* t = transform();
    const Vector3 lo = center - size * 0.5f;
    const Vector3 hi = center + size * 0.5f;
    Bounds b(t->TransformPoint(lo), Vector3::zero);
    for (int corner = 1; corner < 8; ++corner)
        b.Encapsulate(t->TransformPoint(Vector3(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z)));
    return b;
}

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    if (scale.x == 0 || scale.y == 0 || scale.z == 0) return false;
    // In the box's own space a ray keeps its parameter: origin + s * direction
    // maps to local origin + s * local direction.
    const Vector3 o = t->InverseTransformPoint(ray.origin());
    const Vector3 d = t->InverseTransformVector(ray.direction());
    const Vector3 lo = center - Vector3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f;
    const Vector3 hi = center + Vector3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z},
                his[3] = {hi.x, hi.y, hi.z};
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (ds[i] == 0) {
            if (os[i] < los[i] || os[i] > his[i]) return false;
            continue;
        }
        float a = (los[i] - os[i]) / ds[i];
        float b = (his[i] - os[i]) / ds[i];
        float faceSign = -1;  // entering through the low face
        if (a > b) {
            std::swap(a, b);
            faceSign = 1;
        }
        if (a > enter) {
            enter = a;
            axis = i;
            sign = faceSign;
        }
        exit = std::min(exit, b);
        if (enter > exit) return false;
    }
    // Starting inside (or on no face at all) is no hit.
    if (axis < 0 || enter < 0 || enter > maxDistance) return false;
    Vector3 local;
    const float scaleSign[3] = {scale.x < 0 ? -1.0f : 1.0f, scale.y < 0 ? -1.0f : 1.0f, scale.z < 0 ? -1.0f : 1.0f};
    (axis == 0 ? local.x : axis == 1 ? local.y : local.z) = sign * scaleSign[axis];
    hit.point = ray.GetPoint(enter);
    hit.normal = (t->rotation() * local).normalized();
    hit.distance = enter;
    hit.collider = const_cast<BoxCollider*>(this);
    return true;
}

detail::OrientedBox BoxCollider::WorldBox() const {
    const Transform* t = transform();
    const Vector3 s = t->lossyScale();
    const Quaternion q = t->rotation();
    detail::OrientedBox box;
    box.center = t->TransformPoint(center);
    box.axis[0] = (q * Vector3::right).normalized();
    box.axis[1] = (q * Vector3::up).normalized();
    box.axis[2] = (q * Vector3::forward).normalized();
    box.half[0] = std::abs(size.x * s.x) * 0.5f;
    box.half[1] = std::abs(size.y * s.y) * 0.5f;
    box.half[2] = std::abs(size.z * s.z) * 0.5f;
    return box;
}

Vector3 BoxCollider::ClosestPoint(const Vector3& p) const { return WorldBox().Closest(p); }

bool BoxCollider::SweepSphere(const Ray& ray, float r, float& distance) const {
    return WorldBox().SweepSphere(ray, r, distance);
}

}  // namespace Engine
