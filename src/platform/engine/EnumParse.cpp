/*
 * Text helpers behind the TryParse templates, which trim each comma-separated part, try it as a
 * number and only then compare it with the names. They know ASCII alone and do not depend on the
 * locale.
 */
#include "platform/engine/EnumParse.h"

#include <limits>

namespace Engine {

namespace {
char Lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool Blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

bool EnumParse::EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view EnumParse::Trim(std::string_view s) noexcept {
    while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::int64_t> EnumParse::Number(std::string_view s) noexcept {
    if (s.empty()) return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i == s.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        // The check below lets a round start from at most 4294967295, so this step reaches at most
        // 42949672959, far inside 64 bits.
        value = value * 10 + (s[i] - '0');
        // Stops long digit runs before they overflow.
        if (value > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) return std::nullopt;
    }
    // The sign is applied before the range test, so "-2147483648" passes, while "2147483648" gets
    // through the loop and is refused here.
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return value;
}

}  // namespace Engine
