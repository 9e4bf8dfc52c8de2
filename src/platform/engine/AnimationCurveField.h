#pragma once
// Animation curves as component fields: an array of keys, each
// [time, value] or [time, value, inTangent, outTangent] (tangents 0 when
// left out), in time order. Include it where a component registers a curve
// field.

#include <cmath>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/math/AnimationCurve.h"

namespace Engine {

template <>
struct FieldCodec<AnimationCurve> {
    // Caps the keys a scene file can make one curve hold.
    static constexpr std::size_t kMaxKeys = 256;

    static void Read(const nlohmann::json& j, AnimationCurve& value, FieldReadContext&) {
        if (!j.is_array() || j.size() > kMaxKeys) throw FieldFormatError("expected an array of at most 256 keys");
        std::vector<Keyframe> keys;
        keys.reserve(j.size());
        for (const auto& k : j) {
            if (!k.is_array() || (k.size() != 2 && k.size() != 4))
                throw FieldFormatError("a key is [time, value] or [time, value, in, out]");
            float f[4] = {0, 0, 0, 0};
            for (std::size_t i = 0; i < k.size(); ++i) {
                if (!k[i].is_number()) throw FieldFormatError("a key holds numbers");
                f[i] = k[i].get<float>();
            }
            if (!std::isfinite(f[0]) || !std::isfinite(f[1])) throw FieldFormatError("a key's time and value are finite");
            keys.emplace_back(f[0], f[1], f[2], f[3]);
        }
        value.SetKeys(std::move(keys));
    }
    static nlohmann::json Write(const AnimationCurve& value, FieldWriteContext&) {
        nlohmann::json out = nlohmann::json::array();
        for (const Keyframe& k : value.keys()) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
        return out;
    }
};

}  // namespace Engine
