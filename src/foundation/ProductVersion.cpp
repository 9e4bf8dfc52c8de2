/*
 * Works out the running app's version, compares dotted version texts and picks stream labels.
 * Major and minor numbers come from the environment or else from BASE_VERSION, while VERSION
 * prefers the build information to both. Labels are chosen from MAJOR_MINOR_VERSION, so an
 * environment override can change the label too. For the two named versions the label also depends
 * on a callback kept in a runtime service.
 */
#include "foundation/ProductVersion.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/BuildInfo.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

struct WelcomeCast {
    explicit WelcomeCast(Engine::Runtime&) {}
    ProductVersion::StreamCompatibility::WelcomeCastSource restricted;
};

// A whole number as the platform's integer parse reads it: optional white
// space around an optional sign and decimal digits that fit an int.
std::optional<int> ParseWhole(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus, so one plus is dropped first: "+5" gives 5,
    // while "+-5" keeps its plus and is rejected.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Digits followed by other text fail as a whole: "13a" stops at the "a" and gives no value. An
    // overflow is reported through ec.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Empty parts are kept: "2..1" gives "2", "" and "1", and an empty text gives one empty part. The
// views point into text, which must outlive them.
std::vector<std::string_view> SplitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

int FromEnvironment(const char* name, int def) {
    const char* text = std::getenv(name);
    if (!text || !*text) return def;
    return ParseWhole(text).value_or(def);
}

// "2.13" has two parts, so index 2 returns def, which is how RELEASE comes to its override value.
int BasePart(std::size_t index, int def) {
    const auto parts = SplitDots(ProductVersion::BASE_VERSION);
    if (index >= parts.size()) return def;
    return ParseWhole(parts[index]).value_or(def);
}

// Unlike BasePart, this throws on a part that isn't a number, and an empty part counts as one:
// index 1 of "2." throws, while index 1 of "2" gives 0.
int PartOf(std::string_view version, std::size_t index) {
    const auto parts = SplitDots(version);
    if (index >= parts.size()) return 0;
    if (auto n = ParseWhole(parts[index])) return *n;
    throw std::invalid_argument("Version part '" + std::string(parts[index]) + "' of '" + std::string(version) +
                                "' is not a number");
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

int ProductVersion::MAJOR() { return FromEnvironment("ZORVIK_MAJOR_VERSION", BasePart(0, 0)); }

int ProductVersion::MINOR() { return FromEnvironment("ZORVIK_MINOR_VERSION", BasePart(1, 0)); }

int ProductVersion::RELEASE() { return BasePart(2, RELEASE_VERSION_OVERRIDE); }

std::string ProductVersion::MAJOR_MINOR_VERSION() { return std::to_string(MAJOR()) + "." + std::to_string(MINOR()); }

std::string ProductVersion::VERSION() {
    if (BuildInfo::exists()) return BuildInfo::instance()->GetVersion();
    return std::to_string(MAJOR()) + "." + std::to_string(MINOR()) + "." + std::to_string(RELEASE());
}

int ProductVersion::GetMajor(std::string_view version) { return PartOf(version, 0); }
int ProductVersion::GetMinor(std::string_view version) { return PartOf(version, 1); }
int ProductVersion::GetRelease(std::string_view version) { return PartOf(version, 2); }

int ProductVersion::CompareVersions(std::string_view ver1, std::string_view ver2) {
    const auto a = SplitDots(ver1);
    const auto b = SplitDots(ver2);
    // Going on to the longer length lets "2.13" lose to "2.13.1", where 0 meets 1. Parts compare
    // as numbers, so 2.9 is below 2.10.
    const std::size_t n = a.size() > b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int x = i < a.size() ? ParseWhole(a[i]).value_or(0) : 0;
        const int y = i < b.size() ? ParseWhole(b[i]).value_or(0) : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool ProductVersion::IsAtLeast(std::string_view version) { return CompareVersions(VERSION(), version) >= 0; }

bool ProductVersion::IsAtMost(std::string_view version) { return CompareVersions(VERSION(), version) <= 0; }

// A new source replaces the earlier one. After an empty one, GetCompatibilityString answers as if
// the source had returned false.
void ProductVersion::StreamCompatibility::SetWelcomeCastSource(WelcomeCastSource source) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    if (!runtime) return;
    // Removing looks the slot up only: the loader may go while its runtime is torn down.
    if (!source) {
        if (auto* cast = runtime->FindService<WelcomeCast>()) cast->restricted = nullptr;
        return;
    }
    runtime->Service<WelcomeCast>().restricted = std::move(source);
}

std::string ProductVersion::StreamCompatibility::GetCompatibilityString() {
    const std::string majorMinor = MAJOR_MINOR_VERSION();
    // Other versions return here, before the runtime is needed. With no override the text is
    // "2.13", so the source decides between "2.9b" and "2.10".
    if (majorMinor != NamedVersion::XR && majorMinor != NamedVersion::XR_POST_GIT)
        return GetFallbackCompatibilityString();
    const auto& cast = Engine::Runtime::Get().Service<WelcomeCast>().restricted;
    if (cast && cast()) return RESTRICTED_DESTINATIONS_29b;
    return XR;
}

std::string ProductVersion::StreamCompatibility::GetStreamCompatabilityStringForClientVersion(
    std::string_view clientVersion) {
    if (clientVersion == NamedVersion::XR || clientVersion == NamedVersion::XR_POST_GIT)
        return RESTRICTED_DESTINATIONS_29b;
    return GetFallBackClientCompatibilityString(clientVersion);
}

// The 2.7 line needs two tests because plain "2.7" has its own label: "2.7.3" gives "2.7.1".
// Versions that match no test, such as "2.11", get XR.
std::string ProductVersion::StreamCompatibility::GetFallBackClientCompatibilityString(std::string_view clientVersion) {
    if (StartsWith(clientVersion, "2.5")) return "2.5p";
    if (StartsWith(clientVersion, "2.6")) return "2.6";
    if (clientVersion == "2.7") return "2.7";
    if (StartsWith(clientVersion, "2.7.")) return "2.7.1";
    if (StartsWith(clientVersion, "2.8")) return "2.8";
    if (StartsWith(clientVersion, "2.9")) return "2.9b";
    return XR;
}

}  // namespace Zorvik
