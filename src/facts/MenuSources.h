#pragma once
// What the toolkit (widgets, panes, input, sounds) reaches of the menus above
// it: the system menu's interface sounds and first one-shot player, bubble
// pools, its two bubble UIs, its ball, Close, and its busy and hidden state;
// whether the mini menu is open.
//
// The menus install these calls once per process when they register their
// components: the system menu's class-wide calls work with no menu object
// (the loop sound, the busy bits, Close), so they are not tied to one. Until
// then, and in a program without the menus, the callers do without: nothing
// plays, no bubble comes from a pool, there is no menu and no mini menu.

#include <optional>
#include <string>

#include "foundation/UISFXRecord.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector3.h"

namespace Engine {
class AudioSource;
class GameObject;
class Transform;
}  // namespace Engine

namespace Zorvik {

class NodeUI;

class MenuSources {
public:
    struct Calls {
        // A system menu object exists; its transform; its own bubble UI and
        // its modal dialog layer (null without a menu).
        bool (*exists)() = nullptr;
        Engine::Transform* (*transform)() = nullptr;
        NodeUI* (*nodeUI)() = nullptr;
        NodeUI* (*modalDialogueBubbles)() = nullptr;
        // Interface sounds (SystemMenu::Play, PlayLoop, StopLoop).
        void (*play)(const UISFXRecord*) = nullptr;
        void (*playLoop)(const UISFXRecord&) = nullptr;
        void (*stopLoop)(const UISFXRecord&) = nullptr;
        void (*close)() = nullptr;
        bool (*isBusy)() = nullptr;
        void (*setMenuBallHidden)(bool) = nullptr;
        // The ball counts as usable whatever the hide flag and the panes say.
        bool (*forceActive)() = nullptr;
        // The ball's place while it is shown (a controller, not hidden, a
        // size above zero) and the user looks or points vaguely towards it.
        std::optional<Engine::Vector3> (*ballInView)() = nullptr;
        // A pooled bubble or wart (SystemMenu::GetBubbleFromPool, GetWartFromPool).
        Engine::GameObject* (*bubbleFromPool)(Engine::Transform* parent, const std::string& name) = nullptr;
        Engine::GameObject* (*wartFromPool)(Engine::Transform* parent, const std::string& name) = nullptr;
        bool (*miniMenuOpen)() = nullptr;
        // The first of the two one-shot players (with a menu).
        Engine::Ref<Engine::AudioSource> (*singleShotSound)() = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool exists() { return Get().exists && Get().exists(); }
    static Engine::Transform* Transform() { return Get().transform ? Get().transform() : nullptr; }
    static NodeUI* MenuUI() { return Get().nodeUI ? Get().nodeUI() : nullptr; }
    static NodeUI* ModalDialogueBubbles() { return Get().modalDialogueBubbles ? Get().modalDialogueBubbles() : nullptr; }
    static void Play(const UISFXRecord* sound) {
        if (Get().play) Get().play(sound);
    }
    static void Play(const UISFXRecord& sound) { Play(&sound); }
    static void PlayLoop(const UISFXRecord& sound) {
        if (Get().playLoop) Get().playLoop(sound);
    }
    static void StopLoop(const UISFXRecord& sound) {
        if (Get().stopLoop) Get().stopLoop(sound);
    }
    static void Close() {
        if (Get().close) Get().close();
    }
    static bool IsBusy() { return Get().isBusy && Get().isBusy(); }
    static void SetMenuBallHidden(bool hidden) {
        if (Get().setMenuBallHidden) Get().setMenuBallHidden(hidden);
    }
    static bool ForceActive() { return Get().forceActive && Get().forceActive(); }
    static std::optional<Engine::Vector3> BallInView() {
        return Get().ballInView ? Get().ballInView() : std::nullopt;
    }
    static Engine::GameObject* GetBubbleFromPool(Engine::Transform* parent, const std::string& name) {
        return Get().bubbleFromPool ? Get().bubbleFromPool(parent, name) : nullptr;
    }
    static Engine::GameObject* GetWartFromPool(Engine::Transform* parent, const std::string& name) {
        return Get().wartFromPool ? Get().wartFromPool(parent, name) : nullptr;
    }
    static bool MiniMenuOpen() { return Get().miniMenuOpen && Get().miniMenuOpen(); }
    static Engine::Ref<Engine::AudioSource> SingleShotSound() {
        return Get().singleShotSound ? Get().singleShotSound() : Engine::Ref<Engine::AudioSource>();
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
