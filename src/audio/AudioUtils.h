#pragma once
// Curves from their JSON form: {"m_Curve": [{"time", "value", "inSlope",
// "outSlope"}, ...]}, keys made in array order.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/AnimationCurve.h"

namespace Zorvik::ZorvikAudioTools {

class AudioUtils {
public:
    // Refuses (none, with a log line) what is not such an object.
    static std::optional<Engine::AnimationCurve> CurveFromJSON(const nlohmann::json& json);
    static std::optional<Engine::AnimationCurve> CurveFromJSON(std::string_view text);
};

}  // namespace Zorvik::ZorvikAudioTools
