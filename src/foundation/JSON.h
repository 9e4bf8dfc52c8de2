#pragma once
// Two JSON conveniences.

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
};

}  // namespace Zorvik
