/*
 * Writes and reads numbers with to_chars and from_chars, which ignore the locale. The parsers trim
 * the text, drop one leading plus, and accept it only if from_chars consumes all of it. They write
 * to the caller's variable only on success.
 */
#include "foundation/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace Zorvik::NumberText {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// from_chars takes no leading plus; a minus stays for it to read.
std::string_view SkipPlus(std::string_view text) {
    // "+5" becomes "5", but "+-5" and "++5" keep their plus, which from_chars then rejects;
    // dropping it would let "+-5" pass as -5.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);
    return text;
}

}  // namespace

void Append(std::string& out, float value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Negative zero compares equal to zero, so this assignment removes its sign.
    if (value == 0.0f) value = 0.0f;  // no "-0"
    char buffer[32];
    // Rounds to 7 significant digits and drops trailing zeros: 12345678 gives "1.234568e+07", and
    // the loop below makes the e upper-case.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    for (char* p = buffer; p != result.ptr; ++p) out += *p == 'e' ? 'E' : *p;
}

void Append(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::string Format(float value) {
    std::string out;
    Append(out, value);
    return out;
}

bool TryParseFloat(std::string_view text, float& value) {
    text = SkipPlus(Trim(text));
    if (text.empty()) return false;
    // Only digits, signs, dots and exponents: no "inf", "nan" or hex.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    float parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
    // from_chars stops at the first character it can't use: "1.2.3" reads 1.2 and leaves ".3", so
    // the end check fails. A value such as "1e99" sets ec instead.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool TryParseInt(std::string_view text, std::int32_t& value) {
    text = SkipPlus(Trim(text));
    if (text.empty()) return false;
    std::int32_t parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "12.5" stops at the dot and fails the end check; "3000000000" overflows and sets ec.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

}  // namespace Zorvik::NumberText
