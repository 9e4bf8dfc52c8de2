#pragma once
// Geometry shared by the colliders: entries of rays into spheres, capsules
// and oriented boxes (the swept-sphere casts reduce to these by growing the
// shape by the sphere's radius), closest points and shape distances. All in
// world space; a ray's direction is a unit vector. An "entry" is where a ray
// that starts outside the shape first touches it.

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Engine::detail {

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b);
// The distance between segments a0-a1 and b0-b1.
float SegmentDistance(const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1);
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

// False when the ray misses or starts inside.
bool EnterSphere(const Ray& ray, const Vector3& c, float r, float& distance);
bool EnterCapsule(const Ray& ray, const Vector3& a, const Vector3& b, float r, float& distance);

// A box in the world: centre, three unit axes and the half lengths along them.
struct OrientedBox {
    Vector3 center;
    Vector3 axis[3];
    float half[3] = {0, 0, 0};

    // p itself when it is inside.
    Vector3 Closest(const Vector3& p) const;
    // The entry and the box axis (0..2) and side (-1, +1) of the face entered.
    bool Enter(const Ray& ray, float& distance, int& face, float& side) const;
    // Entry of a sphere of radius r moving along the ray (the box grown by r).
    bool SweepSphere(const Ray& ray, float r, float& distance) const;
    bool Overlaps(const OrientedBox& other) const;
};

}  // namespace Engine::detail
