#pragma once
// Reading loosely typed JSON descriptions (layouts and other data written by
// hand): an object parsed from text, and keys read by the kind they should
// have. A key that is missing, or whose value has another JSON kind, reads as
// absent, so a reader falls back to its default without a type error.
// Numbers are read as double and narrowed to float (values beyond the float
// range become infinities rather than undefined conversions).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

class JsonRead {
public:
    // The object the text holds; none for text that is not JSON or is JSON
    // of another kind (an array, a number, ...).
    static std::optional<nlohmann::json> ParseObject(std::string_view text);

    // Whether obj is an object holding key (with any value, null included).
    static bool Has(const nlohmann::json& obj, std::string_view key);
    static std::optional<std::string> Text(const nlohmann::json& obj, std::string_view key);
    static std::optional<float> Number(const nlohmann::json& obj, std::string_view key);
    static std::optional<bool> Bool(const nlohmann::json& obj, std::string_view key);
    // Null when absent or not of that kind.
    static const nlohmann::json* Array(const nlohmann::json& obj, std::string_view key);
    static const nlohmann::json* Object(const nlohmann::json& obj, std::string_view key);

    // A JSON number narrowed to float; none for other kinds.
    static std::optional<float> AsFloat(const nlohmann::json& value);
    // A JSON number truncated toward zero to a 32-bit integer, clamped to its
    // range; none for other kinds.
    static std::optional<std::int32_t> AsInt32(const nlohmann::json& value);

private:
    static const nlohmann::json* Find(const nlohmann::json& obj, std::string_view key);
};

}  // namespace Engine
