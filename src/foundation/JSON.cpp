/*
 * Small helpers over nlohmann::json, in which the readers turn a missing or mistyped member into a
 * default instead of an exception.
 */
#include "foundation/JSON.h"

namespace Zorvik {

nlohmann::json JSON::ParseTestObject(std::string_view text) {
    std::string quoted(text);
    for (auto& c : quoted)
        if (c == '\'') c = '"';
    return nlohmann::json::parse(quoted);
}

std::string JSON::ToString(const std::vector<std::pair<std::string, nlohmann::json>>& pairs) {
    // Starting from an object makes an empty list print "{}" rather than "null"; a repeated key
    // keeps its last value.
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : pairs) object[key] = value;
    // Invalid UTF-8 is replaced, where the default handler would throw.
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> JSON::Text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::int32_t JSON::Int(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    if (it->is_number_float()) return static_cast<std::int32_t>(it->get<double>());
    // Keeps the low 32 bits: 4294967297 gives 1.
    return static_cast<std::int32_t>(it->get<std::int64_t>());
}

}  // namespace Zorvik
