/*
 * Builds an engine animation curve from JSON, either parsed already or as text. The text form only
 * parses, then hands over to the other overload, which checks the shape and collects the keys.
 * Every failure leaves through Refuse, which logs the reason and returns an empty optional.
 */
#include "audio/AudioUtils.h"

#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace Zorvik::ZorvikAudioTools {

namespace {
std::optional<Engine::AnimationCurve> Refuse(const std::string& why) {
    Engine::Debug::LogError("Curve JSON refused: " + why);
    return std::nullopt;
}
}  // namespace

std::optional<Engine::AnimationCurve> AudioUtils::CurveFromJSON(const nlohmann::json& json) {
    if (!json.is_object()) return Refuse("not an object");
    const auto curve = json.find("m_Curve");
    if (curve == json.end() || !curve->is_array()) return Refuse("no \"m_Curve\" array");
    std::vector<Engine::Keyframe> keys;
    keys.reserve(curve->size());
    for (const nlohmann::json& key : *curve) {
        // One bad key refuses the whole curve, so a partial curve is never returned. An empty
        // array passes and gives a curve built from no keys.
        if (!key.is_object()) return Refuse("a key is not an object");
        float v[4] = {};
        // The order here must match the Keyframe constructor arguments below, since v is filled by
        // position.
        const char* names[4] = {"time", "value", "inSlope", "outSlope"};
        for (int i = 0; i < 4; ++i) {
            const auto it = key.find(names[i]);
            if (it == key.end() || !it->is_number()) return Refuse(std::string("a key without the number \"") + names[i] + "\"");
            v[i] = it->get<float>();
        }
        keys.emplace_back(v[0], v[1], v[2], v[3]);
    }
    return Engine::AnimationCurve(std::move(keys));
}

std::optional<Engine::AnimationCurve> AudioUtils::CurveFromJSON(std::string_view text) {
    // The false turns off parse exceptions; malformed text then comes back as a discarded value,
    // tested next.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return Refuse("malformed JSON");
    return CurveFromJSON(json);
}

}  // namespace Zorvik::ZorvikAudioTools
