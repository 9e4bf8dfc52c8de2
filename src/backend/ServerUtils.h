#pragma once
// Text forms that backend paths, queries and stored records use: URL-safe
// Base64, percent-escaping of path and query parameters, and lists of plain
// records kept as Base64 text.

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zorvik {

class ServerUtils {
public:
    // Standard Base64 with "+" -> "-", "/" -> "_" and "=" -> ".".
    static std::string ToBase64URL(std::span<const std::uint8_t> bytes);
    // The reverse; text that is not such Base64 throws std::invalid_argument.
    static std::vector<std::uint8_t> FromBase64URL(std::string_view text);

    // RFC 3986: unreserved characters stay, every other byte of the UTF-8
    // text becomes "%" and two upper-case hex digits; a text that is "." or
    // ".." (a dot segment) has its dots escaped too, so it stays one segment.
    static std::string EscapePathParam(std::string_view text);
    // The reverse; a "%" not followed by two hex digits stays as it is.
    static std::string UnEscapePathParam(std::string_view text);
    // A query value, escaped as a path parameter is: everything that could end
    // or split the value ("&", "+", "#", "?", "=") is escaped, and text beyond
    // Latin-1 keeps every character.
    static std::string EscapeURLParam(std::string_view text);
    // The form-URL rules of queries and form bodies: like EscapePathParam,
    // but a blank becomes "+".
    static std::string EscapeFormParam(std::string_view text);

    // A record (or list of records) with nlohmann to_json/from_json, as the
    // Base64 of its JSON: field names and values only, no type names.
    template <class T>
    static std::string ToBase64(const T& value) {
        return EncodeJson(nlohmann::json(value));
    }
    // The record read back as T; text that is not valid Base64 or does not
    // read as T logs "Failed to decode Base64: " + the error and gives none.
    template <class T>
    static std::optional<T> FromBase64(std::string_view text) {
        try {
            return DecodeJson(text).get<T>();
        } catch (const std::exception& e) {
            WarnDecode(e);
            return std::nullopt;
        }
    }

private:
    static std::string EncodeJson(const nlohmann::json& value);
    static nlohmann::json DecodeJson(std::string_view text);
    static void WarnDecode(const std::exception& e);
};

}  // namespace Zorvik
