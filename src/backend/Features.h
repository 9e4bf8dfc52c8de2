#pragma once
// The features the backend enables for the signed-in account, followed from
// the account's server document "/user/<id>/features". Every subsystem asks
// IsEnabled; changes go out on the event bus (Enabled, Disabled, Updated) and
// the marker Features::Ready is published on the hub after every rebuild.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "backend/Account.h"
#include "backend/DocumentState.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"

namespace Zorvik {

enum class Feature : std::int32_t {
    AutoBlock = 0,
    ContentVideo = 1,
    ContentAudio = 2,
    DemoMode = 3,
    Events = 4,
    HandTracking = 5,
    Messaging = 6,
    Notifications = 7,
    NotificationsSend = 8,
    OculusAvatar = 9,
    Opus16k = 10,
    Publishing = 11,
    PrivateEvents = 12,
    ProfileNews = 13,
    PSN = 14,
    RecordPlayback = 15,
    Spectate = 16,
    ThreeSixtySelfie = 17,
    Orbiq2 = 18,
    Ambassador = 19,
    ForceHeadsetRequired = 20,
    DemoCameras = 21,
    DemoVideoMenu = 22,
    FastAvatars = 23,
    AugmentedReality = 24,
    DivevVRDemoVideos = 25,
    DivevVR = 26,
    MagicShow = 27,
    Configured = 28,
    Debug = 29,
    MagicShowDTS = 30,
    VimeoPlayback = 31,
    VideoTheatres20190814 = 32,
    ExtraVideoSettings = 33,
    OculusScopedId = 34,
    OculusPlatform = 35,
};

class Features : public Singleton<Features> {
public:
    static constexpr int NUM_FEATURES = 36;
    static constexpr double kConfiguredTimeout_s = 5.0;
    // Names as the backend writes them, by value.
    static const std::array<const char*, NUM_FEATURES>& Names();
    static const char* NameOf(Feature feature);
    // The feature whose name matches ignoring (ASCII) case, or none.
    static std::optional<Feature> Parse(std::string_view name);
    // Names the backend may still send for features that are gone.
    static constexpr std::array<const char*, 1> obsoleteFeatures = {"StreamReplays"};

    struct Enabled : EventArgs {
        explicit Enabled(Feature f) : feature(f) {}
        Feature feature;
    };
    struct Disabled : EventArgs {
        explicit Disabled(Feature f) : feature(f) {}
        Feature feature;
    };
    struct Updated : EventArgs {};
    // Hub marker: a new object after every rebuild.
    struct Ready {};

    // Refresh interval of the document.
    std::int32_t syncIntervalSecs = 60;
    std::optional<std::string> path;
    // None before the first document and after the account id is withdrawn.
    std::optional<std::set<Feature>> enabledFeatures;
    double timeoutTime = 0;  // realtimeSinceStartup

    // DemoMode is never on and AugmentedReality always is.
    static bool IsEnabled(Feature feature);
    // Configured is on, or 5 s have passed since the component was enabled.
    static bool ConfiguredOrTimedOut();

    // A delivery of the document (fromCache: the stored copy).
    void OnChanged(const nlohmann::json& document, bool fromCache);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsEnabledHere(Feature feature) const;
    void OnAccountID(const std::shared_ptr<Account::ID>& id);
    void OnDocument(const void* sender, DocumentState& state);
    void UnsubscribeDocument();

    bool m_subscribed = false;
};

}  // namespace Zorvik
