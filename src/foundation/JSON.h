#pragma once
// JSON conveniences.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zorvik {

class JSON {
public:
    // Parses text after turning every "'" into a double quote, so that test
    // objects can be written with single quotes. Bad text throws nlohmann's parse error.
    static nlohmann::json ParseTestObject(std::string_view text);
    // The text of an object holding the pairs.
    static std::string ToString(const std::vector<std::pair<std::string, nlohmann::json>>& pairs);
    // An object's member `key` when it is a string; else none.
    static std::optional<std::string> Text(const nlohmann::json& object, const char* key);
    // An object's member `key` as a 32-bit number (a fraction cut towards
    // zero); 0 when it is missing or not a number.
    static std::int32_t Int(const nlohmann::json& object, const char* key);
};

}  // namespace Zorvik
