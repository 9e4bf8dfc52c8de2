/*
 * Converts the AR status enums to and from their names through one constant table per enum. The
 * public overloads pick the table, and two templates do the search, so both directions share the
 * same spelling.
 */
#include "platform/ar/ARTypes.h"

#include <array>
#include <utility>

namespace Engine {

namespace {

// Linear search by value. A value without a row comes back as its number, so 5 gives "5".
template <class E, std::size_t N>
std::string Name(const std::array<std::pair<E, const char*>, N>& table, E value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return std::to_string(static_cast<int>(value));
}

// The match is exact, including case. On failure out is left untouched, so a caller's earlier
// value survives.
template <class E, std::size_t N>
bool Parse(const std::array<std::pair<E, const char*>, N>& table, const std::string& name, E& out) {
    for (const auto& [v, n] : table)
        if (name == n) {
            out = v;
            return true;
        }
    return false;
}

using A = ApkAvailabilityStatus;
// The size must equal the number of rows: with a larger one the extra entries would have null
// names, which Parse would then compare.
constexpr std::array<std::pair<A, const char*>, 7> kAvailability{{
    {A::UnknownError, "UnknownError"},
    {A::UnknownChecking, "UnknownChecking"},
    {A::UnknownTimedOut, "UnknownTimedOut"},
    {A::UnsupportedDeviceNotCapable, "UnsupportedDeviceNotCapable"},
    {A::SupportedNotInstalled, "SupportedNotInstalled"},
    {A::SupportedApkTooOld, "SupportedApkTooOld"},
    {A::SupportedInstalled, "SupportedInstalled"},
}};

using I = ApkInstallationStatus;
constexpr std::array<std::pair<I, const char*>, 7> kInstallation{{
    {I::Uninitialized, "Uninitialized"},
    {I::Requested, "Requested"},
    {I::Success, "Success"},
    {I::Error, "Error"},
    {I::ErrorDeviceNotCompatible, "ErrorDeviceNotCompatible"},
    {I::ErrorAndroidVersionNotSupported, "ErrorAndroidVersionNotSupported"},
    {I::ErrorUserDeclined, "ErrorUserDeclined"},
}};

using S = SessionStatus;
constexpr std::array<std::pair<S, const char*>, 5> kSession{{
    {S::None, "None"},
    {S::Initializing, "Initializing"},
    {S::Tracking, "Tracking"},
    {S::LostTracking, "LostTracking"},
    {S::NotTracking, "NotTracking"},
}};

}  // namespace

// The overload decides the table, because the numbers overlap: 201 is SupportedNotInstalled here
// but ErrorDeviceNotCompatible for an installation.
std::string NameOf(ApkAvailabilityStatus status) { return Name(kAvailability, status); }
std::string NameOf(ApkInstallationStatus status) { return Name(kInstallation, status); }
std::string NameOf(SessionStatus status) { return Name(kSession, status); }
bool ParseAvailability(const std::string& name, ApkAvailabilityStatus& out) { return Parse(kAvailability, name, out); }
bool ParseInstallation(const std::string& name, ApkInstallationStatus& out) { return Parse(kInstallation, name, out); }
bool ParseSessionStatus(const std::string& name, SessionStatus& out) { return Parse(kSession, name, out); }

}  // namespace Engine
