#pragma once
// What the people's screens (people/: connections, messages, friend
// requests, preferences, the social announcements) reach of the floors above
// them: the system menu's user toggles, its busy reason, its tutorial mirror
// and its holder of asynchronous actions; the content library opened on a
// person's published files; the tutorials they start; whether the welcome
// cast has played. The menus install the calls once per process when they
// register their components; until then, and in a program without them,
// nothing toggles or opens, no tutorial runs (the caller waits for nothing),
// there is no holder, and the cast has not played.

#include <optional>
#include <string>

#include "platform/engine/Coroutine.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class PeopleSources {
public:
    // The tutorials people/ starts; each checks its own flag first where it
    // has one (the profile's completion keys below, which the tutorials set).
    enum class Tutorial { Orbiq, Parlo, OrbiqInfoBox };
    static constexpr const char* ORBIQ_COMPLETED_KEY = "OrbiqIntro";
    static constexpr const char* PARLO_COMPLETED_KEY = "ParloIntro";

    struct Calls {
        // The system menu's mirror of the onboarding's tutorial phase.
        bool (*inTutorial)() = nullptr;
        // The user set the busy state (SystemMenu::BusyReason::UserSet).
        bool (*busyByUser)() = nullptr;
        // The system menu's toggles; none: the opposite of the stored state.
        void (*toggleBusyState)() = nullptr;
        void (*toggleOnlineState)(std::optional<bool> on) = nullptr;
        void (*toggleRandomMatch)() = nullptr;
        void (*toggleMicrophoneMute)() = nullptr;
        // The content library, opened on the account's published files.
        void (*showPublished)(const std::string& accountID) = nullptr;
        // The system menu's holder of asynchronous actions (null: none).
        Engine::Transform* (*asyncActions)() = nullptr;
        // Starts the tutorial on an object of its own; its task.
        Engine::CoroutineHandle (*runTutorial)(Tutorial which) = nullptr;
        // The welcome cast has played on this device.
        bool (*castHasPlayed)() = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool InTutorial() { return Get().inTutorial && Get().inTutorial(); }
    static bool BusyByUser() { return Get().busyByUser && Get().busyByUser(); }
    static void ToggleBusyState() {
        if (Get().toggleBusyState) Get().toggleBusyState();
    }
    static void ToggleOnlineState(std::optional<bool> on = std::nullopt) {
        if (Get().toggleOnlineState) Get().toggleOnlineState(on);
    }
    static void ToggleRandomMatch() {
        if (Get().toggleRandomMatch) Get().toggleRandomMatch();
    }
    static void ToggleMicrophoneMute() {
        if (Get().toggleMicrophoneMute) Get().toggleMicrophoneMute();
    }
    static void ShowPublished(const std::string& accountID) {
        if (Get().showPublished) Get().showPublished(accountID);
    }
    static Engine::Transform* AsyncActions() { return Get().asyncActions ? Get().asyncActions() : nullptr; }
    static Engine::CoroutineHandle RunTutorial(Tutorial which) {
        return Get().runTutorial ? Get().runTutorial(which) : Engine::CoroutineHandle();
    }
    static bool CastHasPlayed() { return Get().castHasPlayed && Get().castHasPlayed(); }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
