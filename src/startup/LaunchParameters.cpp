/*
 * Turns a stored deep link into one handler call. LaunchResource splits the resource into a path
 * and an Action, then walks a fixed table of expressions and calls the handler of the first one
 * that matches the path. The experience and session handlers act on the app, while the others only
 * write to the log. A handler reports failure by throwing, and LaunchResource logs the
 * std::exception instead of passing it to its caller. The pending link lives in a Runtime service,
 * not in a static of the class.
 */
#include "startup/LaunchParameters.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "backend/ServerUtils.h"
#include "experiences/ExperienceLibrary.h"
#include "net/sessions/SessionConnector.h"
#include "net/transport/SessionGUID.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "ui/panes/Notifications.h"

namespace Zorvik {

namespace {

// Group 1 is the path and group 2 the action word: "/session/abc?action=join" gives "/session/abc"
// and "join". The action must be the whole query, so "/events?x=1&action=join" matches neither
// this expression nor the next.
const std::regex& ResourceWithAction() {
    static const std::regex re(R"(^(/.+)\?action=(\w+)$)");
    return re;
}

// Refuses any "?", so a query that the expression above did not accept makes the whole resource
// unrecognised instead of being dropped silently.
const std::regex& ResourceWithoutAction() {
    static const std::regex re(R"(^(/[^?]+)$)");
    return re;
}

// Case matters. An unknown word becomes none instead of an error, and it is left to the handler
// what none means.
LaunchParameters::Action ActionOf(const std::string& word) {
    using A = LaunchParameters::Action;
    if (word == "host") return A::host;
    if (word == "join") return A::join;
    if (word == "spectate") return A::spectate;
    if (word == "view") return A::view;
    return A::none;
}

void Log(const std::string& text) { Engine::Debug::Log("LaunchParameter: " + text); }

}  // namespace

const char* LaunchParameters::ActionName(Action action) {
    switch (action) {
        case Action::view: return "view";
        case Action::spectate: return "spectate";
        case Action::join: return "join";
        case Action::host: return "host";
        case Action::none: break;
    }
    return "none";
}

// The reference points into the State held by the current Runtime, so it must not be kept longer
// than that Runtime.
std::optional<std::string>& LaunchParameters::resource() {
    return Engine::Runtime::Get().Service<State>().resource;
}

void LaunchParameters::Launch() {
    if (const auto& r = resource()) LaunchResource(*r);
}

void LaunchParameters::LaunchResource(const std::string& resource) {
    // The handler table, in the order it is tried. The session id is URL-safe
    // Base64, whose padding is "."; the other ids are word characters.
    static const std::vector<std::pair<std::regex, Handler>> handlers = [] {
        // Compiled once, on the first call. Each expression has to cover the whole path and no
        // path fits two of them, so the order starts to matter only when a new entry overlaps one
        // of these.
        std::vector<std::pair<std::regex, Handler>> table;
        table.emplace_back(std::regex(R"(^/friends/online$)"), &LaunchParameters::OnFriendsOnline);
        table.emplace_back(std::regex(R"(^/user/(\w+)$)"), &LaunchParameters::OnUserID);
        table.emplace_back(std::regex(R"(^/event/(\w+)$)"), &LaunchParameters::OnEventID);
        table.emplace_back(std::regex(R"(^/events$)"), &LaunchParameters::OnEvents);
        table.emplace_back(std::regex(R"(^/messages/thread/(\w+)$)"), &LaunchParameters::OnMessagesThreadID);
        table.emplace_back(std::regex(R"(^/experience/(\w+)$)"), &LaunchParameters::OnExperienceID);
        table.emplace_back(std::regex(R"(^/file/(\w+)$)"), &LaunchParameters::OnFileID);
        // Wider than \w because URL-safe Base64 also uses "-"; the strict check of the text is
        // left to DecodeSessionId.
        table.emplace_back(std::regex(R"(^/session/([A-Za-z0-9_.\-]+)$)"), &LaunchParameters::OnSessionID);
        return table;
    }();

    std::string path;
    Action action = Action::none;
    std::smatch m;
    // The length is tested first, so an over-long text never reaches regex_match; it fails both
    // branches and is logged as not recognised.
    if (resource.size() <= kMaxResourceLength && std::regex_match(resource, m, ResourceWithAction())) {
        path = m[1].str();
        action = ActionOf(m[2].str());
    } else if (resource.size() <= kMaxResourceLength && std::regex_match(resource, m, ResourceWithoutAction())) {
        path = m[1].str();
    } else {
        Engine::Debug::LogError("Resource not recognised: " + resource);
        return;
    }

    for (const auto& [expression, handler] : handlers) {
        std::smatch match;
        if (!std::regex_match(path, match, expression)) continue;
        try {
            handler(path, action, match);
        } catch (const std::exception& e) {
            Engine::Debug::LogError("Error handling resource " + resource + ": " + e.what());
        }
        // Returns even when the handler threw: a resource gets at most one handler, and the error
        // below is left for paths that no expression matched.
        return;
    }
    Engine::Debug::LogError("No handler found for resource " + resource);
}

// Sixteen bytes make 22 Base64 characters plus two of padding. A 22-character id has 22 % 4 = 2,
// so two "." are added to reach 24 before decoding; a 24-character id ending in ".." loses them
// first and then goes the same way.
std::array<std::uint8_t, LaunchParameters::kSessionIdBytes> LaunchParameters::DecodeSessionId(std::string_view text) {
    // Padding is optional: strip it, then put back what Base64 needs.
    std::string body(text);
    // At most two are taken off, as Base64 never needs more; a third stays in body and is refused
    // by the next check.
    int padding = 0;
    while (!body.empty() && (body.back() == '.' || body.back() == '=') && padding < 2) {
        body.pop_back();
        ++padding;
    }
    if (body.find_first_of(".=") != std::string::npos)
        throw std::invalid_argument("session id: padding inside the text");
    // A remainder of 1 leaves a single character of 6 bits, too few for a byte. Remainders 2 and 3
    // are filled up by the loop below.
    if (body.size() % 4 == 1) throw std::invalid_argument("session id: not Base64 (length)");
    while (body.size() % 4 != 0) body += '.';
    const std::vector<std::uint8_t> bytes = ServerUtils::FromBase64URL(body);
    // The copy below writes into a fixed array, so this check also keeps it within bounds.
    if (bytes.size() != kSessionIdBytes)
        throw std::invalid_argument("session id: " + std::to_string(bytes.size()) + " bytes, not " +
                                    std::to_string(kSessionIdBytes));
    std::array<std::uint8_t, kSessionIdBytes> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

void LaunchParameters::OnFriendsOnline(const std::string&, Action, const std::smatch&) {
    Log("Been told to view online friends");
}

void LaunchParameters::OnUserID(const std::string&, Action, const std::smatch& match) {
    Log("Been told to view user ID " + match[1].str());
}

// An event link needs an explicit action: "/event/x" alone arrives as none and ends in the error
// log, as does view.
void LaunchParameters::OnEventID(const std::string&, Action action, const std::smatch& match) {
    const std::string id = match[1].str();
    switch (action) {
        case Action::spectate: Log("Been told to spectate event ID " + id); break;
        case Action::join: Log("Been told to join event ID " + id); break;
        case Action::host: Log("Been told to host event ID " + id); break;
        case Action::none:
        case Action::view:
            Engine::Debug::LogError(std::string("LaunchParameter: Don't know how to ") + ActionName(action) +
                                    " event ID " + id);
            break;
    }
}

void LaunchParameters::OnEvents(const std::string&, Action, const std::smatch&) { Log("Been told to view events"); }

void LaunchParameters::OnMessagesThreadID(const std::string&, Action, const std::smatch& match) {
    Log("Been told to go to thread ID " + match[1].str());
}

// The action is ignored. A missing library is thrown for LaunchResource to log, whereas a refused
// experience is an expected outcome that is logged here and shown to the user.
void LaunchParameters::OnExperienceID(const std::string&, Action, const std::smatch& match) {
    const std::string id = match[1].str();
    Log("Been told to go to experience ID " + id);
    if (!ExperienceLibrary::exists()) throw std::runtime_error("no experience library to load " + id);
    ExperienceLibrary* library = ExperienceLibrary::instance();
    // A link from outside names only experiences the user can enter.
    if (!library->IsAvailable(id) || ExperienceLibrary::IsPrivatePlace(id)) {
        Engine::Debug::LogError("ExperienceLibrary - experience not available: " + id);
        if (Notifications::exists())
            Notifications::instance()->Show(NotificationParams(std::string(kExperienceRefusedText)));
        return;
    }
    if (Notifications::exists()) Notifications::instance()->Show(LocalizedStrings::Notifications_ViewingDestination);
    library->Load(id);
}

void LaunchParameters::OnFileID(const std::string&, Action, const std::smatch& match) {
    Log("Been told to go to file ID " + match[1].str());
}

// Acts on spectate and join only; other actions end without a log entry. The id is decoded first,
// so a malformed one throws before a notification is shown or the connector is called.
void LaunchParameters::OnSessionID(const std::string&, Action action, const std::smatch& match) {
    if (action != Action::spectate && action != Action::join) return;
    const std::string id = match[1].str();
    const auto bytes = DecodeSessionId(id);
    SessionGUID* session = SessionGUID::FromBytes(bytes);
    if (!session) throw std::invalid_argument("session id: no identifier");
    if (!SessionConnector::exists()) throw std::runtime_error("no session connector");
    if (action == Action::spectate) {
        Log("Been told to spectate session ID " + id);
        if (Notifications::exists()) Notifications::instance()->Show(LocalizedStrings::Notifications_SpectatingSession);
        SessionConnector::Spectate(session);
    } else {
        Log("Been told to join session ID " + id);
        if (Notifications::exists()) Notifications::instance()->Show(LocalizedStrings::Notifications_JoiningSession);
        SessionConnector::Join(session);
    }
}

}  // namespace Zorvik
