#pragma once
// The system's own plain vector records. Same bodies as the engine's vector
// and rotation, different type ids: a receiver gets back the kind that was
// sent. Four-component kinds travel w first. Each converts to and from the
// engine's type of the same shape, component by component.

#include <string_view>
#include <tuple>

#include "net/transport/NetField.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace Zorvik {

// Not registered with the serialisation: it never travels.
struct SVector2 {
    float x = 0;
    float y = 0;
    constexpr SVector2() = default;
    constexpr SVector2(float x_, float y_) : x(x_), y(y_) {}
    SVector2(const Engine::Vector2& v) : x(v.x), y(v.y) {}
    operator Engine::Vector2() const { return Engine::Vector2(x, y); }
};

struct SVector3 {
    static constexpr std::string_view kNetTypeName = "SVector3";
    float x = 0;
    float y = 0;
    float z = 0;
    constexpr SVector3() = default;
    constexpr SVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    SVector3(const Engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
    operator Engine::Vector3() const { return Engine::Vector3(x, y, z); }
    static constexpr auto NetFields() {
        return std::tuple{NetField{"x", &SVector3::x}, NetField{"y", &SVector3::y}, NetField{"z", &SVector3::z}};
    }
};

struct SQuaternion {
    static constexpr std::string_view kNetTypeName = "SQuaternion";
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    constexpr SQuaternion() = default;
    constexpr SQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    SQuaternion(const Engine::Quaternion& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    operator Engine::Quaternion() const { return Engine::Quaternion(x, y, z, w); }
    static constexpr auto NetFields() {
        return std::tuple{NetField{"w", &SQuaternion::w}, NetField{"x", &SQuaternion::x},
                          NetField{"y", &SQuaternion::y}, NetField{"z", &SQuaternion::z}};
    }
};

struct SVector4 {
    static constexpr std::string_view kNetTypeName = "SVector4";
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
    constexpr SVector4() = default;
    constexpr SVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    SVector4(const Engine::Vector4& v) : x(v.x), y(v.y), z(v.z), w(v.w) {}
    operator Engine::Vector4() const { return Engine::Vector4(x, y, z, w); }
    static constexpr auto NetFields() {
        return std::tuple{NetField{"w", &SVector4::w}, NetField{"x", &SVector4::x}, NetField{"y", &SVector4::y},
                          NetField{"z", &SVector4::z}};
    }
};

}  // namespace Zorvik
