#pragma once
// Lets a NetString (a text field of a typed value, where null and empty
// differ) go into a JSON document directly: null stays null.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace nlohmann {

template <>
struct adl_serializer<std::optional<std::string>> {
    static void to_json(json& j, const std::optional<std::string>& value) {
        if (value)
            j = *value;
        else
            j = nullptr;
    }
    static void from_json(const json& j, std::optional<std::string>& value) {
        if (j.is_null())
            value.reset();
        else
            value = j.get<std::string>();
    }
};

}  // namespace nlohmann
