/*
 * Builds number and date texts by hand or through snprintf. The Append functions write onto an
 * existing string, and Decimals and General wrap them for callers who want a new one. Date walks a
 * pattern and pads its fields with ZeroPadded; LocalNow feeds it the runtime's time.
 */
#include "foundation/TextFormat.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "foundation/NumberText.h"
#include "platform/engine/Time.h"

namespace Zorvik::TextFormat {

void AppendDecimals(std::string& out, double value, int maxDecimals) {
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
        return;
    }
    if (maxDecimals < 0) maxDecimals = 0;
    // Only 15 significant digits are produced below, so the limit matches them.
    if (maxDecimals > 15) maxDecimals = 15;
    if (value == 0.0) return;
    // As the custom forms round: the value's 15 significant digits first,
    // then half away from zero at the last decimal kept.
    char buffer[40];
    // One digit before the point and 14 after. 12.345 gives digits 123450000000000 and exponent 1;
    // with two decimals, keep is 4, the next digit 5 rounds 1234 up to 1235, and the result is
    // "12.35".
    const int n = std::snprintf(buffer, sizeof buffer, "%.14e", value);
    if (n <= 0 || n >= static_cast<int>(sizeof buffer)) return;
    const std::string_view text(buffer, static_cast<std::size_t>(n));
    const bool negative = text.front() == '-';
    const std::size_t e = text.find('e');
    std::string digits;  // 15 significant digits
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    const int exponent = std::atoi(buffer + e + 1);
    // digits[i] stands for 10^(exponent - i); keep places down to 10^-maxDecimals.
    const int keep = exponent + 1 + maxDecimals;  // digits kept
    // Even the first digit lies beyond the place that decides rounding: 0.0004 at two decimals has
    // keep -1 and adds nothing.
    if (keep < 0) return;
    std::string kept = digits.substr(0, static_cast<std::size_t>(std::min<int>(keep, static_cast<int>(digits.size()))));
    int pointAt = exponent + 1;  // digits before the point
    // keep may be 0: for 0.005 at two decimals nothing is kept, yet the 5 rounds up to ".01"
    // through the carry below.
    if (keep < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(keep)] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<std::size_t>(i)] == '9') {
                kept[static_cast<std::size_t>(i)] = '0';
            } else {
                ++kept[static_cast<std::size_t>(i)];
                break;
            }
        }
        // The carry ran off the front: 9.99 at one decimal turns "99" into "00", then "100" with
        // the point after two digits, giving "10".
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            ++pointAt;
        }
    }
    // Place the point: pad with zeros on either side.
    std::string whole, fraction;
    if (pointAt <= 0) {
        // Restores the zeros between the point and the first digit: 0.05 has pointAt -1, so "5"
        // becomes "05".
        fraction = std::string(static_cast<std::size_t>(-pointAt), '0') + kept;
    } else if (pointAt >= static_cast<int>(kept.size())) {
        // Large values have more places than digits: 1e20 gets six zeros after its 15 digits.
        whole = kept + std::string(static_cast<std::size_t>(pointAt) - kept.size(), '0');
    } else {
        whole = kept.substr(0, static_cast<std::size_t>(pointAt));
        fraction = kept.substr(static_cast<std::size_t>(pointAt));
    }
    if (static_cast<int>(fraction.size()) > maxDecimals) fraction.resize(static_cast<std::size_t>(maxDecimals));
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    std::size_t lead = 0;
    while (lead < whole.size() && whole[lead] == '0') ++lead;
    whole.erase(0, lead);
    if (whole.empty() && fraction.empty()) return;  // rounds to zero: the empty text
    // Written only now, so a negative value that rounds to zero leaves no lone minus.
    if (negative) out += '-';
    out += whole;
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
}

std::string Decimals(double value, int maxDecimals) {
    std::string out;
    AppendDecimals(out, value, maxDecimals);
    return out;
}

std::string ZeroPadded(std::int64_t value, int minDigits) {
    const bool negative = value < 0;
    std::string digits = std::to_string(value);
    // The sign is cut from the text instead of negating the value, which would overflow for the
    // smallest int64. It does not count as a digit: ZeroPadded(-7, 3) is "-007".
    if (negative) digits.erase(0, 1);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

void AppendGeneral(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Negative zero compares equal to 0.0, so this replaces it with positive zero.
    if (value == 0.0) value = 0.0;  // no "-0"
    char buffer[40];
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints as "0.3".
    const int n = std::snprintf(buffer, sizeof buffer, "%.15G", value);
    for (int i = 0; i < n; ++i) out += buffer[i];
}

std::string General(double value) {
    std::string out;
    AppendGeneral(out, value);
    return out;
}

std::string ShortFloat(float value) { return NumberText::Format(value); }

std::string Date(const std::tm& t, int milliseconds, std::string_view pattern) {
    std::string out;
    auto two = [&](int v) { out += ZeroPadded(v, 2); };
    for (std::size_t i = 0; i < pattern.size();) {
        const auto rest = pattern.substr(i);
        // Tested before "yy", which would otherwise match first and print the short year twice.
        if (rest.starts_with("yyyy")) {
            out += ZeroPadded(t.tm_year + 1900, 4);
            i += 4;
        } else if (rest.starts_with("yy")) {
            two((t.tm_year + 1900) % 100);
            i += 2;
        } else if (rest.starts_with("MM")) {
            // tm_mon counts from 0, and tm_year above from 1900.
            two(t.tm_mon + 1);
            i += 2;
        } else if (rest.starts_with("dd")) {
            two(t.tm_mday);
            i += 2;
        } else if (rest.starts_with("HH")) {
            two(t.tm_hour);
            i += 2;
        } else if (rest.starts_with("mm")) {
            two(t.tm_min);
            i += 2;
        } else if (rest.starts_with("ss")) {
            two(t.tm_sec);
            i += 2;
        } else if (rest.starts_with("fff")) {
            out += ZeroPadded(milliseconds, 3);
            i += 3;
        } else {
            // Letters that complete no field land here too: "yyy" gives the two-digit year and
            // then a plain "y".
            out += pattern[i++];
        }
    }
    return out;
}

std::string LocalNow(std::string_view pattern) {
    const auto shifted = Engine::Time::LocalShiftedNow();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(shifted.time_since_epoch()).count();
    int millis = static_cast<int>(ms % 1000);
    // The remainder is negative for times before the epoch: -1 ms becomes 999.
    if (millis < 0) millis += 1000;
    return Date(Engine::Time::LocalNow(), millis, pattern);
}

}  // namespace Zorvik::TextFormat
