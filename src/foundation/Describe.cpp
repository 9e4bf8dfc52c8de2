/*
 * Turns numbers, durations, times and string lists into display text, with no state kept between
 * calls. Byte counts are scaled by powers of 1024 and pass through odp2, which picks the precision
 * from the number of whole digits. Durations use integer division, so they round down.
 */
#include "foundation/Describe.h"

#include <cmath>
#include <cstdio>

namespace Zorvik {

namespace {
// Fixed-point text rounded half away from zero, as number formats round.
std::string FixedAwayFromZero(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Rounding comes before printing because printf settles exact ties to even: 10.5 with no
    // decimals would print "10", while round gives 11.
    const double scaled = std::round(value * scale);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, scaled / scale);
    return buf;
}

std::string Plural(std::int64_t n, const char* unit) { return std::to_string(n) + " " + unit; }

int Hour12(int hour24) {
    // Midnight (0) and noon (12) both leave remainder 0 and show as 12; 13 shows as 1.
    const int h = hour24 % 12;
    return h == 0 ? 12 : h;
}
}  // namespace

std::string Describe::odp2(double number) {
    const double w = std::trunc(number);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", w);
    std::string t = buf;
    // Truncating -0.5 gives negative zero, printed "-0"; dropping the sign keeps it one character
    // long, so it still gets two decimals.
    if (t == "-0") t = "0";
    // The truncated text's length selects the format: 123.9 gives "123", 10.5 gives "11" and 1.5
    // gives "1.50".
    if (w == number || t.size() >= 3) return t;
    if (t.size() == 2) return FixedAwayFromZero(number, 0);
    return FixedAwayFromZero(number, 2);
}

std::string Describe::Bytes(std::int64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    if (bytes < (std::int64_t{1} << 20)) return odp2(static_cast<double>(bytes) / 1024.0) + " KB";
    if (bytes >= (std::int64_t{1} << 30)) return odp2(static_cast<double>(bytes) / 1073741824.0) + " GB";
    return odp2(static_cast<double>(bytes) / 1048576.0) + " MB";
}

std::string Describe::Seconds(std::int64_t s) {
    if (s == 1) return "1 second";
    if (s < 60) return Plural(s, "seconds");
    // Each singular band ends at twice its unit, so the plural division that follows starts at 2.
    if (s < 120) return "1 minute";
    if (s < 3600) return Plural(s / 60, "minutes");
    if (s < 7200) return "1 hour";
    if (s < 86400) return Plural(s / 3600, "hours");
    if (s < 172800) return "1 day";
    if (s < 604800) return Plural(s / 86400, "days");
    if (s < 1209600) return "1 week";
    if (s < 2592000) return Plural(s / 604800, "weeks");
    if (s < 5184000) return "1 month";
    // Months count as 30 days and stop at 570 days, so the highest result is 18.
    if (s < 49248000) return Plural(s / 2592000, "months");
    if (s < 63072000) return "1 year";
    return Plural(s / 31536000, "years");
}

std::string Describe::UnixTimeSecs(std::int32_t seconds) {
    const std::time_t t = seconds;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  Hour12(tm.tm_hour), tm.tm_min, tm.tm_sec);
    return buf;
}

std::string Describe::TimestampFilename(const std::tm& tm) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d_%02d.%02d.%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

std::string Describe::Strings(const std::vector<std::string>& texts) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ", ";
        out += texts[i];
    }
    return out;
}

}  // namespace Zorvik
