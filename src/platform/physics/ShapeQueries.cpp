/*
 * Answers world-space questions about simple shapes: closest points, distances, where a ray first
 * enters a sphere, capsule or oriented box, and whether two boxes overlap. The bigger queries are
 * built from the smaller ones: EnterCapsule refuses a start inside by way of ClosestOnSegment and
 * gets its round ends from EnterSphere, and OrientedBox::SweepSphere takes the nearest entry among
 * grown boxes and edge capsules. Nothing is kept between calls, and the ray queries write distance
 * only when they return true.
 */
#include "platform/physics/ShapeQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine::detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
}

Vector3 ClosestOnSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float len2 = Vector3::Dot(ab, ab);
    if (len2 == 0) return a;
    // The clamp keeps the point between the ends: with a = (0,0,0), b = (4,0,0) and p = (6,1,0),
    // 24 / 16 = 1.5 becomes 1 and the result is b.
    const float s = std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * s;
}

float SegmentDistance(const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1) {
    // Closest points of two segments (Ericson, Real-Time Collision Detection 5.1.9).
    const Vector3 d1 = a1 - a0, d2 = b1 - b0, r = a0 - b0;
    const float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return (a0 - b0).magnitude();
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denom = a * e - b * b;
            // Parallel segments give denom 0 and no single solution, so s starts at 0 and t
            // follows from it.
            s = denom != 0 ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t is pulled back to an end of the second segment, the s found for the old t no
            // longer fits and is solved again for that end.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((a0 + d1 * s) - (b0 + d2 * t)).magnitude();
}

Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // Voronoi regions of the triangle (Ericson 5.1.5).
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    // vc, and vb and va below, are unscaled barycentric weights of c, b and a: zero or less puts
    // p's projection on or beyond the opposite edge.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = va + vb + vc;
    if (denom == 0) return a;
    const float v = vb / denom, w = vc / denom;
    return a + ab * v + ac * w;
}

// The quadratic has no leading factor because the direction is a unit vector. From 5 away, aimed
// at the centre of a sphere of radius 1: b = -5, cc = 24, disc = 1, distance = 4.
bool EnterSphere(const Ray& ray, const Vector3& c, float r, float& distance) {
    const Vector3 m = ray.origin() - c;
    const float b = Vector3::Dot(m, ray.direction());
    const float cc = Vector3::Dot(m, m) - r * r;
    if (cc < 0) return false;
    if (b > 0) return false;
    const float disc = b * b - cc;
    if (disc < 0) return false;
    distance = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

bool EnterCapsule(const Ray& ray, const Vector3& a, const Vector3& b, float r, float& distance) {
    if (r <= 0) return false;
    const Vector3 o = ray.origin();
    const Vector3 d = ray.direction();
    // This must come before the parts are tried: a start in the body but outside both end spheres
    // would otherwise report an entry into one of those spheres.
    if ((o - ClosestOnSegment(o, a, b)).magnitude() < r) return false;
    // The entry into the union of the body and the two end spheres is the
    // nearest entry into any of them.
    float best = kInf;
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
            // y runs from 0 at a to baba at b; outside that range the hit is on the endless
            // cylinder, beyond the capsule's body.
            const float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = t;
        }
    }
    for (const Vector3& end : {a, b}) {
        float t = 0;
        if (EnterSphere(ray, end, r, t)) best = std::min(best, t);
    }
    if (std::isinf(best)) return false;
    distance = best;
    return true;
}

Vector3 OrientedBox::Closest(const Vector3& p) const {
    const Vector3 d = p - center;
    Vector3 q = center;
    for (int i = 0; i < 3; ++i) q += axis[i] * std::clamp(Vector3::Dot(d, axis[i]), -half[i], half[i]);
    return q;
}

bool OrientedBox::Enter(const Ray& ray, float& distance, int& face, float& side) const {
    const Vector3 rel = ray.origin() - center;
    float enter = -kInf, exit = kInf;
    face = -1;
    side = 0;
    for (int i = 0; i < 3; ++i) {
        const float o = Vector3::Dot(rel, axis[i]);
        const float d = Vector3::Dot(ray.direction(), axis[i]);
        if (d == 0) {
            if (o < -half[i] || o > half[i]) return false;
            continue;
        }
        float a = (-half[i] - o) / d;
        float b = (half[i] - o) / d;
        float s = -1;
        if (a > b) {
            std::swap(a, b);
            s = 1;
        }
        // The ray is inside only once it is between all three pairs of faces, so the latest entry
        // names the face; a tie keeps the lower axis.
        if (a > enter) {
            enter = a;
            face = i;
            side = s;
        }
        exit = std::min(exit, b);
        if (enter > exit) return false;
    }
    // A negative enter means the start is inside or the box lies behind; a start exactly on a face
    // can still enter at 0.
    if (face < 0 || enter < 0) return false;
    distance = enter;
    return true;
}

bool OrientedBox::SweepSphere(const Ray& ray, float r, float& distance) const {
    // The box grown by r is the union of the box grown along each one axis
    // and the capsules around its twelve edges.
    float best = kInf;
    for (int i = 0; i < 3; ++i) {
        OrientedBox grown = *this;
        // Only one axis grows per copy. Growing all three at once would leave square corners,
        // reaching about 1.73 r from the box's own corner instead of r.
        grown.half[i] += r;
        float t = 0;
        int face = 0;
        float side = 0;
        if (grown.Enter(ray, t, face, side)) best = std::min(best, t);
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            // The two bits of corner pick the signs along j and k: corner 2 is -half[j], +half[k].
            const Vector3 base = center + axis[j] * (corner & 1 ? half[j] : -half[j]) +
                                 axis[k] * (corner & 2 ? half[k] : -half[k]);
            float t = 0;
            if (EnterCapsule(ray, base - axis[i] * half[i], base + axis[i] * half[i], r, t)) best = std::min(best, t);
        }
    }
    if (std::isinf(best)) return false;
    distance = best;
    return true;
}

bool OrientedBox::Overlaps(const OrientedBox& other) const {
    // Separating axes of two boxes (Ericson 4.4.1), with a small term against
    // near-parallel edges.
    float R[3][3], AbsR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = Vector3::Dot(axis[i], other.axis[j]);
            // Nearly parallel edges have a cross product close to zero, where rounding alone could
            // look like a gap; the added term tips such cases towards overlap.
            AbsR[i][j] = std::abs(R[i][j]) + 1e-6f;
        }
    const Vector3 d = other.center - center;
    const float t[3] = {Vector3::Dot(d, axis[0]), Vector3::Dot(d, axis[1]), Vector3::Dot(d, axis[2])};
    const float* a = half;
    const float* b = other.half;
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) > a[i] + b[0] * AbsR[i][0] + b[1] * AbsR[i][1] + b[2] * AbsR[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const float proj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::abs(proj) > a[0] * AbsR[0][j] + a[1] * AbsR[1][j] + a[2] * AbsR[2][j] + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * AbsR[i2][j] + a[i2] * AbsR[i1][j];
            const float rb = b[j1] * AbsR[i][j2] + b[j2] * AbsR[i][j1];
            // The left side is the centre offset along the cross product of axis[i] and
            // other.axis[j], worked out from t and R alone.
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace Engine::detail
