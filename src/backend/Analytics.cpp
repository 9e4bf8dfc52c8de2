/*
 * Reports user actions along two paths: screen and event calls to an analytics provider, gated by
 * a flag, and named events posted to the backend with a JSON object. The backend methods differ in
 * event name and attribute list but all end in Send, which drops the event unless account, server
 * status and task host allow it, then turns the flat list into JSON and starts a coroutine to post
 * it. Provider, name map and task host sit in one state object per runtime; the first two are
 * filled in on first use. Screen views take both paths under one mapped name.
 */
#include "backend/Analytics.h"

#include <charconv>

#include "backend/Account.h"
#include "backend/FirebaseProvider.h"
#include "backend/GAProvider.h"
#include "backend/NullProvider.h"
#include "backend/Presence.h"
#include "backend/Server.h"
#include "backend/ServerStatus.h"
#include "backend/ServerUtils.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"

namespace Zorvik {

namespace {

// Takes both arguments by value, so they live in the coroutine frame. The request outlasts Send,
// and references to its locals would dangle after the co_await.
Engine::Coroutine PostEvent(std::string url, nlohmann::json body) {
    auto request = Server::POST(url, body);
    co_await request->Send();
    if (!Server::OK(*request)) Engine::Debug::LogWarning("Failed to send analytics: " + Server::DescribeError(*request));
}

}  // namespace

const char* Analytics::MediaEventName(MediaEventType type) noexcept {
    switch (type) {
        case MediaEventType::MediaLaunch: return "MediaLaunch";
        case MediaEventType::MediaPlay: return "MediaPlay";
        case MediaEventType::MediaSeekStart: return "MediaSeekStart";
        case MediaEventType::MediaSeekComplete: return "MediaSeekComplete";
        case MediaEventType::MediaBufferStart: return "MediaBufferStart";
        case MediaEventType::MediaBufferComplete: return "MediaBufferComplete";
        case MediaEventType::MediaSegment: return "MediaSegment";
        case MediaEventType::MediaPlaying: return "MediaPlaying";
        case MediaEventType::MediaPaused: return "MediaPaused";
        case MediaEventType::MediaClose: return "MediaClose";
        case MediaEventType::MediaDownload: return "MediaDownload";
        case MediaEventType::MediaComplete: return "MediaComplete";
    }
    // Reached only by a value cast from outside the enumerators, as each of them returns above.
    // Without a default label a compiler can warn when a new enumerator is left out.
    return "MediaLaunch";
}

Analytics::State& Analytics::Class() { return Engine::Runtime::Get().Service<State>(); }

void Analytics::SetTaskHost(Engine::Behaviour* host) { Class().taskHost = Engine::Ref<Engine::Behaviour>(host); }

Engine::Behaviour* Analytics::TaskHost() { return Class().taskHost.get(); }

// Makes a NullProvider when none is set, so callers need no null check. Don't keep the reference:
// SetProvider drops this state's hold on the object behind it.
IAnalyticsProvider& Analytics::Provider() {
    auto& s = Class();
    if (!s.instance) s.instance = std::make_shared<NullProvider>();
    return *s.instance;
}

void Analytics::SetProvider(std::shared_ptr<IAnalyticsProvider> provider) { Class().instance = std::move(provider); }

void Analytics::LogEvent(const std::string& category, const std::string& action) {
    LogEvent(category, action, std::nullopt, 0);
}

void Analytics::LogEvent(const std::string& category, const std::string& action,
                         const std::optional<std::string>& label) {
    LogEvent(category, action, label, 0);
}

// The shorter overloads end here, with no label or a value of 0. The flag is tested before
// Provider(), so while it is off not even the NullProvider is made.
void Analytics::LogEvent(const std::string& category, const std::string& action,
                         const std::optional<std::string>& label, std::int64_t value) {
    if (Class().gaEnabled) Provider().LogEvent(category, action, label, value);
}

void Analytics::LogScreen(const std::string& screen) {
    // Mapped once so both reports carry the same name. "Screen " is added after the mapping, so
    // map entries need the bare screen name: with "Options" mapped to "Settings", the backend gets
    // "Screen Settings". The flag holds back only the provider.
    const std::string mapped = MapName(screen);
    if (Class().gaEnabled) Provider().LogScreen(mapped);
    Send("InterfaceAction", {"InterfaceId", "Screen " + mapped});
}

// Reads the stored pointer instead of calling Provider(), so it creates nothing; dynamic_cast of a
// null pointer gives null and both branches are skipped. Only the GA branch depends on gaEnabled.
// The id is not kept here, so a provider set later needs another call.
void Analytics::SetUser(const std::string& userId) {
    auto& s = Class();
    if (s.gaEnabled)
        if (auto* ga = dynamic_cast<GAProvider*>(s.instance.get())) ga->SetUserIDOverride(userId);
    if (auto* firebase = dynamic_cast<FirebaseProvider*>(s.instance.get())) firebase->SetUserIDOverride(userId);
}

void Analytics::Shutdown() {
    auto& s = Class();
    // Tests the pointer directly, since Provider() would create a provider just to dispose it.
    if (s.instance) s.instance->Dispose();
}

std::string Analytics::MapName(const std::string& name) {
    auto& s = Class();
    if (!s.eventMapLoaded) {
        // Set before the load, so a missing resource is tried only once; names then pass through
        // unmapped.
        s.eventMapLoaded = true;
        if (const auto data = Engine::Resources::LoadJson(EVENT_MAP_RESOURCE)) s.eventMap = AnalyticsMap::FromJson(*data);
    }
    return s.eventMap ? s.eventMap->Map(name) : name;
}

nlohmann::json Analytics::BuildAttributes(const Attributes& attributes) {
    // Starts as an empty object rather than null, so an event without attributes posts {}.
    nlohmann::json out = nlohmann::json::object();
    // Comparing i + 1 drops a trailing key that has no value and, unlike size() - 1, cannot wrap
    // on an empty list. When a key occurs twice, the later value that is not none wins.
    for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
        const auto* key = std::get_if<std::string>(&attributes[i].value());
        if (!key) continue;
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                // Numbers and booleans keep their JSON type. A none value adds no member:
                // "TargetId", "AB12", "Reason", none gives {"TargetId":"AB12"}. It has to be if
                // constexpr, because assigning a monostate to JSON would not compile.
                if constexpr (!std::is_same_v<V, std::monostate>) out[*key] = v;
            },
            attributes[i + 1].value());
    }
    return out;
}

void Analytics::Send(const std::string& eventName, const Attributes& attributes) {
    // exists() is asked first, so instance() is used only when there is an account.
    if (!Account::exists() || Account::instance()->pending()) return;
    if (!ServerStatus::Online()) return;
    Engine::Behaviour* host = TaskHost();
    if (!host) return;
    const std::string url = Server::URL() + "/user/" + ServerUtils::EscapePathParam(Account::instance()->id.value_or("")) +
                            "/analytics/" + ServerUtils::EscapePathParam(eventName);
    // The body is built before the coroutine starts, so the attribute list need not outlive this
    // call.
    host->StartCoroutine(PostEvent(url, BuildAttributes(attributes)));
}

// Unlike LogScreen, this adds no prefix to the mapped name and leaves the provider out.
void Analytics::InterfaceAction(const std::string& name, const std::string& activation) {
    Send("InterfaceAction", {"InterfaceId", MapName(name), "ActivationMode", activation});
}

void Analytics::RecordReality(const std::string& realityName) { Send("SwitchReality", {"Reality", realityName}); }

void Analytics::JoinUserAttempted(const std::string& targetId) { Send("JoinUserAttempted", {"TargetId", targetId}); }

// A missing reason becomes a none value, so the event then carries only the target.
void Analytics::JoinUserFailed(const std::string& targetId, const std::optional<std::string>& reason) {
    Send("JoinUserFailed", {"TargetId", targetId, "Reason", reason});
}

void Analytics::JoinUserSucceeded(const std::string& targetId) { Send("JoinUserSucceeded", {"TargetId", targetId}); }

void Analytics::InviteUserAttempted(const std::string& targetId) {
    Send("InviteUserAttempted", {"TargetId", targetId});
}

void Analytics::InviteUserFailed(const std::string& targetId, const std::optional<std::string>& reason) {
    Send("InviteUserFailed", {"TargetId", targetId, "Reason", reason});
}

void Analytics::InviteUserSucceeded(const std::string& targetId) {
    Send("InviteUserSucceeded", {"TargetId", targetId});
}

void Analytics::OverheatWarning() { Send("OverheatWarning", {}); }

// "Image" with "PNG" gives "Image/PNG"; "Video" comes back alone, whatever imageType holds. The
// comparison is case-sensitive.
std::string Analytics::FileTypeText(const std::string& fileType, const std::string& imageType) {
    return fileType == "Image" ? fileType + "/" + imageType : fileType;
}

void Analytics::ContentUploaded(const std::string& fileType, const std::string& imageType) {
    Send("ContentUploaded", {"FileType", FileTypeText(fileType, imageType)});
}

void Analytics::ContentShared(const std::string& fileType, const std::string& imageType) {
    Send("ContentShared", {"FileType", FileTypeText(fileType, imageType)});
}

void Analytics::BrimoSent(const std::string& gestureName) { Send("BrimoSent", {"Brimo", gestureName}); }

void Analytics::EnteredViaOculusRooms() { Send("UserEnteredViaOculusRooms", {}); }

void Analytics::SessionPlayback(const std::string& fileId) { Send("SessionPlayback", {"ConversationId", fileId}); }

void Analytics::SessionRecordStart() { Send("SessionRecordStart", {}); }

void Analytics::SessionRecordEnd() { Send("SessionRecordEnd", {}); }

// Shares its event name with MediaEvent for MediaDownload, but carries neither the file instance
// nor the host state.
void Analytics::MediaEventDownloadComplete(const std::string& mediaType, const std::string& fileId) {
    Send("MediaDownload", {"EventType", mediaType, "FileId", fileId});
}

// The host state is read at the moment of the call, not when the request goes out.
void Analytics::MediaEvent(MediaEventType event, const std::string& mediaType, const std::string& fileId,
                           std::int64_t instance) {
    Send(MediaEventName(event), {"EventType", mediaType, "FileId", fileId, "FileInstance", std::to_string(instance),
                                 "ConversationHostState", SessionPresence::IsHost()});
}

void Analytics::MediaEvent(MediaEventType event, const std::string& mediaType, const std::string& fileId,
                           std::int64_t instance, float elapsed_s) {
    Send(MediaEventName(event),
         {"EventType", mediaType, "FileId", fileId, "FileInstance", std::to_string(instance), "ConversationHostState",
          SessionPresence::IsHost(), "Elapsed", DecimalText(elapsed_s)});
}

// The flag picks only the event name, and both names match what MediaEventName gives. Elapsed goes
// out as text while play and dwell time stay JSON numbers: 12.5 is sent as "12.5" in the first and
// as 12.5 in the others.
void Analytics::MediaHeartbeat(bool paused, const std::string& mediaType, const std::string& fileId,
                               std::int64_t instance, float elapsed_s, float playTime_s, float dwellTime_s) {
    // "ConcurrentUsers" (the active session's member count) waits for the
    // replicated-object layer: without an active session the pair is left out.
    Send(paused ? "MediaPaused" : "MediaPlaying",
         {"EventType", mediaType, "FileId", fileId, "FileInstance", std::to_string(instance), "Elapsed",
          DecimalText(elapsed_s), "PlayTimeInSeconds", playTime_s, "DwellTimeInSeconds", dwellTime_s,
          "ConversationHostState", SessionPresence::IsHost()});
}

// The average bitrate is divided by 1024 in integers, which cuts the fraction: 1500000 is sent as
// 1464, and anything from 0 to 1023 as 0.
void Analytics::MediaSegment(std::int32_t segment, const std::string& mediaType, const std::string& fileId,
                             std::int64_t instance, float elapsed_s, std::int32_t bufferEvents, float bufferTime_s,
                             std::int32_t bitrateChanges, std::int64_t averageBitrate, float loadTime_s) {
    Send("MediaSegment",
         {"EventType", mediaType, "FileId", fileId, "FileInstance", std::to_string(instance), "Elapsed",
          DecimalText(elapsed_s), "Segment", segment, "BufferEvents", bufferEvents, "TotalBufferDuration",
          bufferTime_s, "BitrateChanges", bitrateChanges, "AverageBitrate", averageBitrate / 1024, "TimeToStart",
          loadTime_s});
}

void Analytics::CarouselImageViewed(const std::string& imageName) {
    Send("VideoSlideshow", {"SlideShown", imageName});
}

// to_chars ignores the locale, so the decimal separator is always a point. Very large or small
// values may come out in scientific form: 1e10 gives "1e+10".
std::string Analytics::DecimalText(float value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the text must end at r.ptr. The fallback has six
    // fixed decimals instead of the shortest form.
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::to_string(value);
}

}  // namespace Zorvik
