#pragma once
// Half-line from origin along a unit direction.

#include "platform/math/Vector3.h"

namespace Engine {

struct Ray {
    constexpr Ray() = default;
    // direction is normalised (a (nearly) zero direction stays zero).
    Ray(const Vector3& origin, const Vector3& direction) : m_origin(origin), m_direction(direction.normalized()) {}

    const Vector3& origin() const { return m_origin; }
    const Vector3& direction() const { return m_direction; }
    void SetOrigin(const Vector3& origin) { m_origin = origin; }
    void SetDirection(const Vector3& direction) { m_direction = direction.normalized(); }

    Vector3 GetPoint(float distance) const { return m_origin + m_direction * distance; }

private:
    Vector3 m_origin;
    Vector3 m_direction;
};

}  // namespace Engine
