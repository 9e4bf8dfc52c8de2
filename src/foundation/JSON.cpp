#include "foundation/JSON.h"

namespace Zorvik {

nlohmann::json JSON::ParseTestObject(std::string_view text) {
    std::string quoted(text);
    for (auto& c : quoted)
        if (c == '\'') c = '"';
    return nlohmann::json::parse(quoted);
}

std::string JSON::ToString(const std::vector<std::pair<std::string, nlohmann::json>>& pairs) {
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : pairs) object[key] = value;
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Zorvik
