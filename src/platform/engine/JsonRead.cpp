/*
 * Reads values out of JSON by expected kind, giving an empty result instead of throwing on a
 * mismatch. The keyed readers go through Find and then check the kind; Number leaves that check
 * and the narrowing to AsFloat. Array and Object return pointers into the caller's document, so
 * they are valid only while that document lives and is not changed.
 */
#include "platform/engine/JsonRead.h"

#include <cmath>
#include <limits>

namespace Engine {

std::optional<nlohmann::json> JsonRead::ParseObject(std::string_view text) {
    // The last argument turns exceptions off, so malformed text yields a discarded value, which is
    // tested before the kind.
    auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

const nlohmann::json* JsonRead::Find(const nlohmann::json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    // A key holding null is still found, so Has reports true for it while the typed readers treat
    // it as absent.
    auto it = obj.find(std::string(key));
    return it == obj.end() ? nullptr : &*it;
}

bool JsonRead::Has(const nlohmann::json& obj, std::string_view key) { return Find(obj, key) != nullptr; }

std::optional<std::string> JsonRead::Text(const nlohmann::json& obj, std::string_view key) {
    const auto* v = Find(obj, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<float> JsonRead::AsFloat(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    // The range is checked while the value is still a double, because casting an out-of-range
    // double to float is undefined. For example, 1e39 becomes infinity.
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

std::optional<std::int32_t> JsonRead::AsInt32(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // Unsigned values are read as such because those above the int64 range would turn
        // negative: 18446744073709551615 would read as -1 instead of clamping to 2147483647.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                       ? std::numeric_limits<std::int32_t>::max()
                       : static_cast<std::int32_t>(u);
        }
        const auto i = value.get<std::int64_t>();
        if (i > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
        if (i < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
        return static_cast<std::int32_t>(i);
    }
    if (!value.is_number()) return std::nullopt;
    // Truncation comes before the range checks, and the cast happens only after them: -2.7 gives
    // -2, and 3e9 gives 2147483647. NaN fails every comparison, so it is caught first and becomes
    // 0.
    const double d = std::trunc(value.get<double>());
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(d);
}

std::optional<float> JsonRead::Number(const nlohmann::json& obj, std::string_view key) {
    const auto* v = Find(obj, key);
    return v ? AsFloat(*v) : std::nullopt;
}

std::optional<bool> JsonRead::Bool(const nlohmann::json& obj, std::string_view key) {
    const auto* v = Find(obj, key);
    // Only true and false count; 0, 1 or the text "true" read as absent.
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

const nlohmann::json* JsonRead::Array(const nlohmann::json& obj, std::string_view key) {
    const auto* v = Find(obj, key);
    return v && v->is_array() ? v : nullptr;
}

const nlohmann::json* JsonRead::Object(const nlohmann::json& obj, std::string_view key) {
    const auto* v = Find(obj, key);
    return v && v->is_object() ? v : nullptr;
}

}  // namespace Engine
