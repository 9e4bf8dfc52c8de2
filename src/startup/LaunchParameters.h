#pragma once
// The deep link the app was opened with: a resource path with an optional
// action ("/session/<id>?action=join"). Product init stores it from the
// intent's data URI and follows it once the start-up is done; each path goes
// to the first handler of a fixed table whose expression matches it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class LaunchParameters {
public:
    enum class Action { none = 0, view = 1, spectate = 2, join = 3, host = 4 };
    static const char* ActionName(Action action);

    // Caps what an outside link makes the matcher walk (std::regex recurses per character).
    static constexpr std::size_t kMaxResourceLength = 1024;
    // A session identifier is 16 bytes.
    static constexpr std::size_t kSessionIdBytes = 16;
    // Shown for a link to an experience this build does not offer (or the
    // avatar editor's private room, which only the editor enters).
    static constexpr const char* kExperienceRefusedText = "That place cannot be opened from a link.";

    struct State {
        explicit State(Engine::Runtime&) {}
        // The pending link: path and query. Not cleared once followed.
        std::optional<std::string> resource;
    };

    static std::optional<std::string>& resource();
    static void SetResource(std::optional<std::string> value) { resource() = std::move(value); }

    // Follows resource() when set.
    static void Launch();
    // Parses one resource and hands it to its handler.
    static void LaunchResource(const std::string& resource);

    // The 16 bytes of a session id in a link: URL-safe Base64, with or
    // without its padding. std::invalid_argument for anything else.
    static std::array<std::uint8_t, kSessionIdBytes> DecodeSessionId(std::string_view text);

private:
    using Handler = void (*)(const std::string& path, Action action, const std::smatch& match);
    static void OnFriendsOnline(const std::string& path, Action action, const std::smatch& match);
    static void OnUserID(const std::string& path, Action action, const std::smatch& match);
    static void OnEventID(const std::string& path, Action action, const std::smatch& match);
    static void OnEvents(const std::string& path, Action action, const std::smatch& match);
    static void OnMessagesThreadID(const std::string& path, Action action, const std::smatch& match);
    static void OnExperienceID(const std::string& path, Action action, const std::smatch& match);
    static void OnFileID(const std::string& path, Action action, const std::smatch& match);
    static void OnSessionID(const std::string& path, Action action, const std::smatch& match);
};

}  // namespace Zorvik
