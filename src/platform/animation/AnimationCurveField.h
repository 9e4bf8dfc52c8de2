#pragma once
// Animation curves in scene and template data: a list of keys, each
//   [time, value]                        (tangents made smooth, as AddKey does), or
//   [time, value, inTangent, outTangent] (tangents as given);
// e.g. "m_quadSizeCurve": [[0, 0.5], [0.5, 1.2], [1, 0.5]]. Include this
// header where a component with a curve field is registered.

#include <cstddef>
#include <nlohmann/json.hpp>

#include "platform/engine/FieldCodec.h"
#include "platform/math/AnimationCurve.h"

namespace Engine {

template <>
struct FieldCodec<AnimationCurve> {
    // Caps what a downloaded package's curve can make us keep.
    static constexpr std::size_t kMaxKeys = 1024;

    static void Read(const nlohmann::json& j, AnimationCurve& value, FieldReadContext&) {
        if (!j.is_array()) throw FieldFormatError("expected an array of curve keys");
        if (j.size() > kMaxKeys) throw FieldFormatError("too many curve keys");
        AnimationCurve curve;
        for (const auto& key : j) {
            if (!key.is_array() || (key.size() != 2 && key.size() != 4))
                throw FieldFormatError("a curve key is [time, value] or [time, value, in, out]");
            for (const auto& n : key)
                if (!n.is_number()) throw FieldFormatError("curve keys hold numbers");
            const float t = key[0].get<float>();
            const float v = key[1].get<float>();
            const int added = key.size() == 2 ? curve.AddKey(t, v)
                                              : curve.AddKey(Keyframe(t, v, key[2].get<float>(), key[3].get<float>()));
            if (added < 0) throw FieldFormatError("two curve keys at one time");
        }
        value = std::move(curve);
    }
    static nlohmann::json Write(const AnimationCurve& value, FieldWriteContext&) {
        nlohmann::json out = nlohmann::json::array();
        for (const Keyframe& k : value.keys()) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
        return out;
    }
};

}  // namespace Engine
