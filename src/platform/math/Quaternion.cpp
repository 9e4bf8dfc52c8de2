/*
 * Builds rotations from angles, axes and directions, reads them back as Euler angles or as angle
 * and axis, and blends between them. LookRotation, FromToRotation and the interpolations do their
 * final arithmetic in double and finish in ToFloatNormalized, which rounds to float once. The
 * readers eulerAngles and ToAngleAxis call normalized() first, so they also take quaternions that
 * are not unit length, while Angle expects unit inputs. Slerp and Lerp just clamp t and hand over
 * to the unclamped forms, and RotateTowards converts a limit in degrees into a t for
 * SlerpUnclamped.
 */
#include "platform/math/Quaternion.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/math/Mathf.h"

namespace Engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

struct DQuat {
    double x, y, z, w;
};

Quaternion ToFloatNormalized(DQuat q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that a NaN length, which fails every comparison, also
    // ends as identity instead of spreading.
    if (!(n > 0.0)) return Quaternion::identity;
    return {static_cast<float>(q.x / n), static_cast<float>(q.y / n), static_cast<float>(q.z / n),
            static_cast<float>(q.w / n)};
}

// An angle in degrees wrapped into [0, 360).
float WrapDegrees(double deg) {
    double a = std::fmod(deg, 360.0);
    // fmod keeps the sign of its first argument: -90 stays -90 and becomes 270 here.
    if (a < 0.0) a += 360.0;
    const float f = static_cast<float>(a);
    // A tiny negative angle such as -1e-9 is just under 360 as a double but rounds to 360.0f, so
    // it is folded to 0 to keep the upper end exclusive.
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

float Quaternion::operator[](int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index");
    }
}

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index");
    }
}

Quaternion Quaternion::normalized() const {
    const float m = std::sqrt(Dot(*this, *this));
    // A NaN length passes the first test and an overflowing one is infinite; isfinite catches both
    // before the division.
    if (m < Mathf::Epsilon || !std::isfinite(m)) return identity;
    return {x / m, y / m, z / m, w / m};
}

void Quaternion::Normalize() { *this = normalized(); }

Vector3 Quaternion::eulerAngles() const {
    // The rotation matrix of Ry * Rx * Rz has
    //   m12 = -sin x, (m02, m22) = cos x (sin y, cos y), (m10, m11) = cos x (sin z, cos z).
    const Quaternion q = normalized();
    const double qx = q.x, qy = q.y, qz = q.z, qw = q.w;
    const double m00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double m01 = 2.0 * (qx * qy - qw * qz);
    const double m02 = 2.0 * (qx * qz + qw * qy);
    const double m10 = 2.0 * (qx * qy + qw * qz);
    const double m11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double m12 = 2.0 * (qy * qz - qw * qx);
    const double m22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double sx = -m12;
    // This is the absolute value of cos x, so atan2 yields a pitch in -90..90 before wrapping; a
    // pitch of -30 is reported as 330.
    const double cx = std::sqrt(m10 * m10 + m11 * m11);
    const double ax = std::atan2(sx, cx);
    double ay, az;
    if (cx > 1e-5) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: only y +/- z is defined; put it all in y.
        az = 0.0;
        // With sin x = 1, m01 and m00 reduce to the sine and cosine of y - z; with sin x = -1,
        // -m01 and m00 give those of y + z. Euler(90, 50, 20) therefore reads back as about (90,
        // 30, 0), the same rotation in different angles.
        ay = sx > 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    }
    return {WrapDegrees(ax * kRadToDeg), WrapDegrees(ay * kRadToDeg), WrapDegrees(az * kRadToDeg)};
}

void Quaternion::SetEulerAngles(const Vector3& euler) { *this = Euler(euler); }

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = normalized();
    // Rounding can leave w slightly beyond 1, where acos returns NaN. A negative w gives an angle
    // above 180: w = -0.5 yields 240.
    const double cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angle = static_cast<float>(2.0 * std::acos(cw) * kRadToDeg);
    const double s = std::sqrt(1.0 - cw * cw);
    // s is the sine of half the angle and also the length of (x, y, z). Near 0 or 360 degrees it
    // vanishes and leaves no axis to recover, so a fixed one is returned; angle is already set.
    if (s < 1e-6) {
        axis = Vector3::right;
        return;
    }
    axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s)).normalized();
}

void Quaternion::SetFromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    *this = FromToRotation(fromDirection, toDirection);
}

void Quaternion::SetLookRotation(const Vector3& view, const Vector3& up) { *this = LookRotation(view, up); }

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The dot product of unit quaternions is the cosine of half the angle between them. Its
    // absolute value makes q and -q count as the same rotation, and the cap keeps acos in its
    // domain.
    const float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // Rotations closer than roughly 0.16 degrees report exactly 0, which RotateTowards relies on
    // for its equality test.
    if (d > 1.0f - kEpsilon) return 0.0f;
    return std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    const double ax = axis.x, ay = axis.y, az = axis.z;
    const double len = std::sqrt(ax * ax + ay * ay + az * az);
    if (!(len > 1e-12)) return identity;
    const double half = 0.5 * angle * kDegToRad;
    // Dividing by the length here normalises the axis in the same step. For 90 degrees about (0,
    // 2, 0), s is 0.7071 / 2, so y comes out as 0.7071, equal to w.
    const double s = std::sin(half) / len;
    return {static_cast<float>(ax * s), static_cast<float>(ay * s), static_cast<float>(az * s),
            static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // eulerAngles extracts its angles for exactly this order of factors, so the two must change
    // together.
    return AngleAxis(y, Vector3::up) * AngleAxis(x, Vector3::right) * AngleAxis(z, Vector3::forward);
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    const float n = Dot(q, q);
    // A zero quaternion has no inverse; its conjugate is returned without dividing.
    if (!(n > 0.0f)) return {-q.x, -q.y, -q.z, q.w};
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero) return identity;
    Vector3 r = Vector3::Cross(up, f);
    // r has length |up| * sin(angle between up and f), so a very short up lands here as well.
    if (r.sqrMagnitude() < 1e-12f) {
        // up is parallel to forward (or zero): any roll will do.
        return FromToRotation(Vector3::forward, f);
    }
    r.Normalize();
    // Recomputed from f and r, so the three axes are perpendicular even if the given up leans
    // towards forward. Both inputs are unit and perpendicular, so no normalising is needed.
    const Vector3 u = Vector3::Cross(f, r);

    // Rotation matrix with columns r, u, f, to a quaternion.
    const double m00 = r.x, m10 = r.y, m20 = r.z;
    const double m01 = u.x, m11 = u.y, m21 = u.z;
    const double m02 = f.x, m12 = f.y, m22 = f.z;
    const double trace = m00 + m11 + m22;
    DQuat q;
    // Each branch solves for one component first, with s four times that component, and divides
    // the others by s. A positive trace means w exceeds 0.5; otherwise the largest diagonal entry
    // selects the largest of x, y and z, which is then at least 0.5. So s stays around 2 or more
    // and the divisions are stable. Looking along -z with up +y gives a diagonal of (-1, 1, -1),
    // takes the m11 branch with s = 4 and yields (0, 1, 0, 0).
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    return ToFloatNormalized(q);
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) {
    const double fl = std::sqrt(static_cast<double>(fromDirection.x) * fromDirection.x +
                                static_cast<double>(fromDirection.y) * fromDirection.y +
                                static_cast<double>(fromDirection.z) * fromDirection.z);
    const double tl = std::sqrt(static_cast<double>(toDirection.x) * toDirection.x +
                                static_cast<double>(toDirection.y) * toDirection.y +
                                static_cast<double>(toDirection.z) * toDirection.z);
    if (!(fl > 1e-12) || !(tl > 1e-12)) return identity;
    const double ax = fromDirection.x / fl, ay = fromDirection.y / fl, az = fromDirection.z / fl;
    const double bx = toDirection.x / tl, by = toDirection.y / tl, bz = toDirection.z / tl;
    // Cosine of the angle between the directions. Turning x onto y has d = 0 and cross product (0,
    // 0, 1), so the half-way form (0, 0, 1, 1) normalises to 90 degrees about z.
    const double d = ax * bx + ay * by + az * bz;
    // Here both the cross product and 1 + d approach zero, so the half-way form below would have
    // no usable direction.
    if (d < -1.0 + 1e-12) {
        // Opposite: half turn about an axis perpendicular to from.
        double px = 0.0, py = az, pz = -ay;  // from x right
        // from lies almost along the x axis, so its cross product with right vanishes and up is
        // used instead.
        if (py * py + pz * pz < 1e-6) {
            px = -az;  // from x up
            py = 0.0;
            pz = ax;
        }
        return ToFloatNormalized({px, py, pz, 0.0});
    }
    // Half-way quaternion: (from x to, 1 + from . to), normalised.
    return ToFloatNormalized({ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx, 1.0 + d});
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    DQuat p{a.x, a.y, a.z, a.w};
    DQuat q{b.x, b.y, b.z, b.w};
    const double pn = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z + p.w * p.w);
    const double qn = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion cannot be scaled to unit length, so the linear blend takes over.
    if (!(pn > 0.0) || !(qn > 0.0)) return LerpUnclamped(a, b, t);
    p = {p.x / pn, p.y / pn, p.z / pn, p.w / pn};
    q = {q.x / qn, q.y / qn, q.z / qn, q.w / qn};
    double d = p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
    // Negating q keeps its rotation but selects the shorter arc; d must flip too, since theta is
    // derived from it.
    if (d < 0.0) {
        q = {-q.x, -q.y, -q.z, -q.w};
        d = -d;
    }
    double wp, wq;
    if (d > 0.99999) {
        // Nearly the same rotation: sin(theta) is too small to divide by.
        wp = 1.0 - t;
        wq = t;
    } else {
        const double theta = std::acos(d);
        const double s = std::sin(theta);
        // The weights move along the arc at constant angular speed, and t outside 0..1 continues
        // past the ends. For rotations 90 degrees apart theta is 45 degrees, and t = 0.5 gives
        // both weights 0.541.
        wp = std::sin((1.0 - t) * theta) / s;
        wq = std::sin(t * theta) / s;
    }
    return ToFloatNormalized({wp * p.x + wq * q.x, wp * p.y + wq * q.y, wp * p.z + wq * q.z, wp * p.w + wq * q.w});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation; blend towards the nearer one so the
    // result never passes through zero.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const DQuat r{a.x + (sign * b.x - a.x) * static_cast<double>(t), a.y + (sign * b.y - a.y) * static_cast<double>(t),
                  a.z + (sign * b.z - a.z) * static_cast<double>(t), a.w + (sign * b.w - a.w) * static_cast<double>(t)};
    // Normalising a point on the straight chord gives uneven angular speed: a quarter of the way
    // across 90 degrees lands at about 21.6 degrees, not 22.5.
    return ToFloatNormalized(r);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    // Also avoids dividing by zero below.
    if (angle == 0.0f) return to;
    // With 90 degrees left and a limit of 30, t is 1/3. The cap prevents overshoot, while a
    // negative limit gives a negative t and turns away from to.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}  // namespace Engine

namespace Engine {

std::string Quaternion::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f, %.1f)", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z), static_cast<double>(w));
    return text;
}

}  // namespace Engine
