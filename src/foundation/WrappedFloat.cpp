/*
 * Turns the float into text, handling NaN and the infinities first because std::to_chars would
 * spell them differently.
 */
#include "foundation/WrappedFloat.h"

#include <charconv>
#include <cmath>

namespace Zorvik {

std::string WrappedFloat::ToString() const {
    if (std::isnan(m_value)) return "NaN";
    if (std::isinf(m_value)) return m_value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, m_value, std::chars_format::general);
    // to_chars writes no terminating zero, so res.ptr marks the end.
    std::string text(buf, res.ptr);
    // "1e+20" -> "1E+20", "1e-05" keeps its two exponent digits.
    const auto e = text.find('e');
    if (e != std::string::npos) text[e] = 'E';
    return text;
}

}  // namespace Zorvik
