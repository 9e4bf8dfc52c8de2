#pragma once
// The app's version, comparison of dotted version texts, and the
// compatibility labels mixed into relay stream ids, so that clients whose
// message formats differ never meet on a stream.

#include <functional>
#include <string>
#include <string_view>

namespace Zorvik {

class ProductVersion {
public:
    static constexpr const char* BASE_VERSION = "2.13";
    static constexpr int RELEASE_VERSION_OVERRIDE = 0;
    static constexpr const char* MAJOR_MINOR_FMT = "{0}.{1}";
    static constexpr const char* MAJOR_MINOR_RELEASE_FMT = "{0}.{1}.{2}";
    // The oldest client version that may join a session hosted here.
    static constexpr const char* SESSION_COMPATIBLE_VERSION = "2.3";

    // The major.minor versions that share the current stream label.
    struct NamedVersion {
        static constexpr const char* XR = "2.10";
        static constexpr const char* XR_POST_GIT = "2.13";
    };

    // The build information's version when its singleton exists (which may be
    // "???"), else MAJOR.MINOR.RELEASE ("2.13.0").
    static std::string VERSION();
    // "2.13"
    static std::string MAJOR_MINOR_VERSION();
    // "ZORVIK_MAJOR_VERSION" / "ZORVIK_MINOR_VERSION" replace the numbers of
    // BASE_VERSION when set to a whole number.
    static int MAJOR();
    static int MINOR();
    // The third number of BASE_VERSION, else RELEASE_VERSION_OVERRIDE.
    static int RELEASE();

    // The first, second or third dot-separated part as a whole number; 0 when
    // there are fewer parts. A part that is not a number throws
    // std::invalid_argument.
    static int GetMajor(std::string_view version);
    static int GetMinor(std::string_view version);
    static int GetRelease(std::string_view version);

    // -1, 0 or 1, part by part; a missing or non-numeric part counts as 0, so
    // 2.13 equals 2.13.0 and 2.13a equals 2.0.
    static int CompareVersions(std::string_view ver1, std::string_view ver2);
    static bool IsAtLeast(std::string_view version);
    static bool IsAtMost(std::string_view version);

    class StreamCompatibility {
    public:
        static constexpr const char* STREAM_COMPATIBILITY_STRING = "2.10";
        static constexpr const char* XR = "2.10";
        static constexpr const char* END_TO_END_CRYPTO = "2.9a";
        static constexpr const char* RESTRICTED_DESTINATIONS_29b = "2.9b";
        static constexpr const char* DIVEV = "2.9j360";
        static constexpr const char* PRESENTATION = "2.7";

        // Whether the welcome cast has loaded its first destination and no
        // session switch has begun since; the cast's loader installs it while
        // it is registered.
        using WelcomeCastSource = std::function<bool()>;
        static void SetWelcomeCastSource(WelcomeCastSource source);

        // The label of this client's session streams.
        static std::string GetCompatibilityString();
        static std::string GetFallbackCompatibilityString() { return RESTRICTED_DESTINATIONS_29b; }
        // The label of the streams in a recording made by that client version.
        static std::string GetStreamCompatabilityStringForClientVersion(std::string_view clientVersion);
        static std::string GetFallBackClientCompatibilityString(std::string_view clientVersion);
    };
};

}  // namespace Zorvik
