#pragma once
// Decides once per run whether the device is inside the developers' own
// network (the studio): 1 s after it starts it fetches one page reachable
// only there and checks that the page holds five expected words, known only
// as MD5 digests of prefix + word + suffix. A hit logs the warning "DevZone
// = studio" and sets ServerStatus's in-studio flag; anything else (no
// network, an error status, a word missing) leaves it false and says
// nothing.
//
// The page, the salt and the digests are the device description's
// settings, with no default: without "settings.devZoneURL" nothing is
// fetched.
//   "settings": {"devZoneURL": "http://intranet.example/zone.html",
//                "devZoneSaltPrefix": "abcde",          5 letters
//                "devZoneSaltSuffix": "fghijk",         6 letters
//                "devZoneDigests": ["<32 lower-case hex>", ... five]}

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Zorvik {

class Md5Hasher;

class DetectDevZone : public BaseComponent {
public:
    static constexpr double kDelay_s = 1.0;
    static constexpr float kTimeout_s = 10.0f;
    static constexpr std::size_t kWords = 5;
    static constexpr const char* kStudioLine = "DevZone = studio";

    struct Settings {
        std::string url;
        std::string prefix;
        std::string suffix;
        std::array<std::string, kWords> digests;
    };
    // The settings of the current runtime's description; none when there is
    // no page address (silently) or the rest is not as described (a warning).
    static std::optional<Settings> ReadSettings();

    // 32 lower-case hex digits of MD5(prefix + text + suffix), UTF-8.
    static std::string Hash(std::string_view text, Md5Hasher& hasher, const Settings& settings);
    // The distinct digests of the page's words (cut at space, tab, LF, '<'
    // and '>'; empty pieces count too).
    static std::set<std::string> PageDigests(std::string_view page, Md5Hasher& hasher, const Settings& settings);
    // Whether every expected digest is among the page's.
    static bool InStudio(std::string_view page, Md5Hasher& hasher, const Settings& settings);

    // Logs the studio line for true; passes the flag to ServerStatus.
    static void Send(bool inStudio, const std::string& reason);

protected:
    void Start() override;

private:
    Engine::Coroutine CheckServer();
};

}  // namespace Zorvik
