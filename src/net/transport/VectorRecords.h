#pragma once
// The system's own plain vector records. Same bodies as the engine's vector
// and rotation, different type ids: a receiver gets back the kind that was
// sent. Four-component kinds travel w first.

#include <string_view>
#include <tuple>

#include "net/transport/NetField.h"

namespace Zorvik {

struct SVector3 {
    static constexpr std::string_view kNetTypeName = "SVector3";
    float x = 0;
    float y = 0;
    float z = 0;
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
    static constexpr auto NetFields() {
        return std::tuple{NetField{"w", &SVector4::w}, NetField{"x", &SVector4::x}, NetField{"y", &SVector4::y},
                          NetField{"z", &SVector4::z}};
    }
};

}  // namespace Zorvik
