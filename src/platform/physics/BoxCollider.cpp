/*
 * Answers spatial queries for a box given by centre and size in its transform's local space. Rays
 * are tested against the three slabs in local space, except when a single scale is zero: that box
 * has no inverse and is tested in the world as a flat patch. Nearest point and sphere sweep build
 * an oriented world box and hand the work to it. Each query reads the transform afresh, so nothing
 * has to be updated when the object moves.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

// The quoted names are what scene data refers to, so a member may be renamed but its string has to
// stay.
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
    // Starts as a zero-sized box at the first corner, so that the world origin is not drawn in.
    Bounds b(t->TransformPoint(lo), Vector3::zero);
    // The three bits of the number pick high or low for x, y and z: 5 is binary 101, giving hi.x,
    // lo.y, hi.z. All eight corners are needed because a rotation can make any of them the
    // outermost.
    for (int corner = 1; corner < 8; ++corner)
        b.Encapsulate(t->TransformPoint(Vector3(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z)));
    return b;
}

namespace {

// A box whose scale is zero along one axis (a flat surface, such as a plane
// scaled to (x, 0, z)): the rectangle it leaves is hit from either side. Its
// space has no inverse, so the ray is tested in the world.
bool RaycastFlat(const BoxCollider& box, int flatAxis, const Ray& ray, RaycastHit& hit, float maxDistance) {
    const Transform* t = box.transform();
    const Vector3 axes[3] = {Vector3(box.size.x, 0, 0), Vector3(0, box.size.y, 0), Vector3(0, 0, box.size.z)};
    // The two edges that still have extent, in the world. For flat axis 1 they are z and x.
    const Vector3 u = t->TransformVector(axes[(flatAxis + 1) % 3]);
    const Vector3 v = t->TransformVector(axes[(flatAxis + 2) % 3]);
    const Vector3 n = Vector3::Cross(u, v);
    const float denom = Vector3::Dot(ray.direction(), n);
    // A zero normal means the patch has no area, and a zero denom means the ray runs parallel to
    // its plane.
    if (n.sqrMagnitude() == 0 || denom == 0) return false;
    const Vector3 c = t->TransformPoint(box.center);
    // The length of n cancels out in this quotient, so n need not be normalized.
    const float distance = Vector3::Dot(c - ray.origin(), n) / denom;
    // Written as a negation so that NaN is refused as well.
    if (!(distance >= 0) || distance > maxDistance) return false;
    const Vector3 p = ray.GetPoint(distance);
    const Vector3 w = p - c;
    const float uu = Vector3::Dot(u, u), uv = Vector3::Dot(u, v), vv = Vector3::Dot(v, v);
    const float wu = Vector3::Dot(w, u), wv = Vector3::Dot(w, v);
    const float det = uu * vv - uv * uv;
    if (det == 0) return false;
    // Solves w = a * u + b * v, which also works when the edges are not perpendicular. Both
    // results are fractions of a full edge counted from the centre, hence the limit of 0.5. With
    // perpendicular edges 4 and 2 long and a point 1 along u, a = (4 * 4 - 0) / 64 = 0.25, inside.
    const float a = (wu * vv - wv * uv) / det;
    const float b = (wv * uu - wu * uv) / det;
    if (std::abs(a) > 0.5f || std::abs(b) > 0.5f) return false;
    hit.point = p;
    // A positive denom means the ray travels along n, so n is flipped to face the ray's origin.
    hit.normal = n.normalized() * (denom > 0 ? -1.0f : 1.0f);
    hit.distance = distance;
    hit.collider = const_cast<BoxCollider*>(&box);
    return true;
}

}  // namespace

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const Transform* t = transform();
    const Vector3 scale = t->lossyScale();
    const int flat = (scale.x == 0) + (scale.y == 0) + (scale.z == 0);
    if (flat == 1) return RaycastFlat(*this, scale.x == 0 ? 0 : scale.y == 0 ? 1 : 2, ray, hit, maxDistance);
    // Two or three zero scales leave a line or a point, which counts as no hit.
    if (flat > 1) return false;
    // In the box's own space a ray keeps its parameter: origin + s * direction
    // maps to local origin + s * local direction.
    const Vector3 o = t->InverseTransformPoint(ray.origin());
    // Must stay unnormalized: enter is later used as a parameter of the world ray, which holds
    // only while both rays share it.
    const Vector3 d = t->InverseTransformVector(ray.direction());
    // The absolute sizes keep lo at or below hi for a negative size, as the slab test needs.
    const Vector3 lo = center - Vector3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f;
    const Vector3 hi = center + Vector3(std::abs(size.x), std::abs(size.y), std::abs(size.z)) * 0.5f;
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z}, los[3] = {lo.x, lo.y, lo.z},
                his[3] = {hi.x, hi.y, hi.z};
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab is either outside it for good or not limited by it, and
        // dividing by zero is avoided.
        if (ds[i] == 0) {
            if (os[i] < los[i] || os[i] > his[i]) return false;
            continue;
        }
        float a = (los[i] - os[i]) / ds[i];
        float b = (his[i] - os[i]) / ds[i];
        float faceSign = -1;  // entering through the low face
        // A ray going down the axis meets the high face first. For a slab from -0.5 to 0.5, origin
        // 2 and direction -1, a = 2.5 and b = 1.5; after the swap it enters at 1.5 with sign 1.
        if (a > b) {
            std::swap(a, b);
            faceSign = 1;
        }
        // The ray is in the box only once it is inside every slab, so the latest entry counts, and
        // its axis gives the face. On a tie the earlier axis stays.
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
    // The rotation does not carry a mirroring scale, so its sign is applied by hand: with x scaled
    // by -1, the low face (sign -1) points along +x of the rotated axes.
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
    // The absolute value keeps half extents from going negative: size -4 with scale 0.5 gives 1.
    box.half[0] = std::abs(size.x * s.x) * 0.5f;
    box.half[1] = std::abs(size.y * s.y) * 0.5f;
    box.half[2] = std::abs(size.z * s.z) * 0.5f;
    return box;
}

// Works on the world box, so under skewing parents the answer can differ slightly from bounds and
// Raycast, which use the full transform.
Vector3 BoxCollider::ClosestPoint(const Vector3& p) const { return WorldBox().Closest(p); }

bool BoxCollider::SweepSphere(const Ray& ray, float r, float& distance) const {
    return WorldBox().SweepSphere(ray, r, distance);
}

}  // namespace Engine
