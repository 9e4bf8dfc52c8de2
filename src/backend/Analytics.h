#pragma once
// What users do, reported in two places: the analytics provider (screen views
// and category/action events) and the backend (named events with a JSON
// object of attributes, POST /user/<id>/analytics/<event>).
//
//   Analytics::LogScreen("Options");            // provider, and "InterfaceAction" to the backend
//   Analytics::JoinUserFailed("ABCD1234", "Full");
//
// Backend events go out only while an account exists, the backend is online
// and the task host (the system menu, which registers itself) is alive;
// otherwise they are dropped without a word. A failed event logs one warning
// and is lost. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/AnalyticsMap.h"
#include "backend/IAnalyticsProvider.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class Analytics {
public:
    static constexpr const char* EVENT_MAP_RESOURCE = "Analytics Event Map";

    // An event's name on the backend is the member's name.
    enum class MediaEventType {
        MediaLaunch = 0,
        MediaPlay = 1,
        MediaSeekStart = 2,
        MediaSeekComplete = 3,
        MediaBufferStart = 4,
        MediaBufferComplete = 5,
        MediaSegment = 6,
        MediaPlaying = 7,
        MediaPaused = 8,
        MediaClose = 9,
        MediaDownload = 10,
        MediaComplete = 11,
    };
    static const char* MediaEventName(MediaEventType type) noexcept;

    // One key or value of a backend event's flat attribute list. None (the
    // default, a null text, an empty optional) is skipped with its key.
    class Value {
    public:
        using Variant = std::variant<std::monostate, std::string, std::int32_t, std::int64_t, float, double, bool>;
        Value() = default;
        Value(std::nullopt_t) {}
        Value(const char* text) {
            if (text) m_value = std::string(text);
        }
        Value(std::string text) : m_value(std::move(text)) {}
        Value(std::string_view text) : m_value(std::string(text)) {}
        Value(const std::optional<std::string>& text) {
            if (text) m_value = *text;
        }
        Value(std::int32_t v) : m_value(v) {}
        Value(std::int64_t v) : m_value(v) {}
        Value(float v) : m_value(v) {}
        Value(double v) : m_value(v) {}
        Value(bool v) : m_value(v) {}

        const Variant& value() const noexcept { return m_value; }

    private:
        Variant m_value;
    };
    using Attributes = std::vector<Value>;

    // Per-runtime state.
    class State {
    public:
        explicit State(Engine::Runtime&) {}
        bool gaEnabled = true;
        // The provider in use; a NullProvider is made at the first provider call.
        std::shared_ptr<IAnalyticsProvider> instance;
        // Loaded from EVENT_MAP_RESOURCE at the first mapping.
        std::optional<AnalyticsMap> eventMap;
        bool eventMapLoaded = false;
        // The component whose tasks send backend events.
        Engine::Ref<Engine::Behaviour> taskHost;
    };
    static State& Class();

    // The system menu registers itself here when it wakes; backend events and
    // the platform account's proof tasks run on it.
    static void SetTaskHost(Engine::Behaviour* host);
    static Engine::Behaviour* TaskHost();

    // --- Provider ---
    static IAnalyticsProvider& Provider();
    static void SetProvider(std::shared_ptr<IAnalyticsProvider> provider);
    static void LogEvent(const std::string& category, const std::string& action);
    static void LogEvent(const std::string& category, const std::string& action,
                         const std::optional<std::string>& label);
    static void LogEvent(const std::string& category, const std::string& action,
                         const std::optional<std::string>& label, std::int64_t value);
    // Mapped; to the provider and as "InterfaceAction" "Screen <name>" to the backend.
    static void LogScreen(const std::string& screen);
    static void SetUser(const std::string& userId);
    // Disposes the provider when one was made (at shutdown).
    static void Shutdown();

    // The reported name of a screen or interface element (see AnalyticsMap).
    static std::string MapName(const std::string& name);

    // --- Backend events ---
    // Attributes as key, value, key, value ...; a pair whose key is not text
    // or whose value is none is skipped.
    static void Send(const std::string& eventName, const Attributes& attributes);
    // The JSON object Send posts for these attributes.
    static nlohmann::json BuildAttributes(const Attributes& attributes);

    // `activation`: the name of the input kind used (SupportedControls).
    static void InterfaceAction(const std::string& name, const std::string& activation);
    static void RecordReality(const std::string& realityName);
    static void JoinUserAttempted(const std::string& targetId);
    static void JoinUserFailed(const std::string& targetId, const std::optional<std::string>& reason);
    static void JoinUserSucceeded(const std::string& targetId);
    static void InviteUserAttempted(const std::string& targetId);
    static void InviteUserFailed(const std::string& targetId, const std::optional<std::string>& reason);
    static void InviteUserSucceeded(const std::string& targetId);
    static void OverheatWarning();
    // `fileType`, `imageType`: the names of the library file's LibraryFileType
    // and ImageType; the image type is only sent for "Image".
    static void ContentUploaded(const std::string& fileType, const std::string& imageType);
    static void ContentShared(const std::string& fileType, const std::string& imageType);
    static std::string FileTypeText(const std::string& fileType, const std::string& imageType);
    static void BrimoSent(const std::string& gestureName);
    static void EnteredViaOculusRooms();
    static void SessionPlayback(const std::string& fileId);
    static void SessionRecordStart();
    static void SessionRecordEnd();
    static void MediaEventDownloadComplete(const std::string& mediaType, const std::string& fileId);
    static void MediaEvent(MediaEventType event, const std::string& mediaType, const std::string& fileId,
                           std::int64_t instance);
    static void MediaEvent(MediaEventType event, const std::string& mediaType, const std::string& fileId,
                           std::int64_t instance, float elapsed_s);
    static void MediaHeartbeat(bool paused, const std::string& mediaType, const std::string& fileId,
                               std::int64_t instance, float elapsed_s, float playTime_s, float dwellTime_s);
    static void MediaSegment(std::int32_t segment, const std::string& mediaType, const std::string& fileId,
                             std::int64_t instance, float elapsed_s, std::int32_t bufferEvents,
                             float bufferTime_s, std::int32_t bitrateChanges, std::int64_t averageBitrate,
                             float loadTime_s);
    static void CarouselImageViewed(const std::string& imageName);

    // Shortest decimal text that reads back as the same float ("12.5", "3").
    static std::string DecimalText(float value);
};

}  // namespace Zorvik
