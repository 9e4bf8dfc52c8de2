#pragma once
// The system menu: one per run, placed at boot from the template
// "System/SystemMenu" with its menu ball and menu controller objects.
// Headless: its sounds and its open, closed and hidden states are kept so
// that others can read them.
//
// When it wakes it becomes the host of the backend analytics events'
// requests (Analytics::SetTaskHost) and gives the layers below the menus
// (the databases, the account) their way to hide or show its ball and to
// send SwitchingUser, and the server events their way to present a
// broadcast and to show a dialog. The graceful shutdown destroys its object.
//
// The menu ball: hiding is not counted, so one show undoes any number of
// hides. Hiding (when not already hiding) makes the ball and the controller
// inactive; showing (when hiding, and only while the ball is allowed) makes
// the controller active, tells it the menu closed, and makes the ball active
// unless the view is a magic window (no stereo), which has no ball.

#include <optional>
#include <string>
#include <vector>

#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "foundation/UISFXRecord.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "xr/tracking/TrackingSources.h"

namespace Engine {
class AudioSource;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class MenuBallController;
class NodeUI;

class SystemMenu : public Singleton<SystemMenu> {
public:
    // Sent after an account was deleted and reset, once the new account exists.
    struct SwitchingUser : TrackingSources::UserSwitching {
        using Base = TrackingSources::UserSwitching;
    };

    // Scene data: the ball and the menu controller's object.
    Engine::Ref<Engine::GameObject> m_menuBall;
    Engine::Ref<Engine::GameObject> m_menuController;
    // Scene data: the two engine sources that interface sounds are played on
    // once, in turn (a sound does not cut the one before it short); the scene
    // mixer counts the first as playing sound during a scene fade-out.
    Engine::Ref<Engine::AudioSource> singleShotSound;
    // The menu's AR bubble group; its transform parents the AR fallback
    // bubble group of the reality switch (scene data).
    Engine::Ref<Engine::Component> arHorizontalGroup;
    Engine::Ref<Engine::AudioSource> singleShotSound2;
    // Scene data: the source of the looping menu sound.
    Engine::Ref<Engine::AudioSource> m_loopSound;
    // Scene data: the system menu's own menu, and the menu that hosts modal
    // dialog bubbles.
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<NodeUI> modalDialogueBubbles;

    static constexpr int kBubblePoolSize = 20;
    static constexpr int kWartPoolSize = 6;
    // A pooled bubble (or wart), made from the global template under the
    // object pool when the pool is empty: put under parent at local zero,
    // identity rotation and unit scale, named name, still inactive. None
    // without the system menu or a template.
    static Engine::GameObject* GetBubbleFromPool(Engine::Transform* parent, const std::string& name);
    static Engine::GameObject* GetWartFromPool(Engine::Transform* parent, const std::string& name);

    // True while the user has set the busy state.
    static bool IsBusy() { return Class().busy; }
    static void SetBusy(bool busy) { Class().busy = busy; }

    // Plays the record's clip once at its volume through its mixer group, on
    // the two one-shot players in turn. Logged and not played: no record, a
    // record without clip or group, a missing player.
    static void Play(const UISFXRecord* sound);
    static void Play(const UISFXRecord& sound) { Play(&sound); }
    // Plays the sound as the looping menu sound unless that sound already plays.
    static void PlayLoop(const UISFXRecord& sound);
    // Stops the looping sound only when it is that sound.
    static void StopLoop(const UISFXRecord& sound);
    // The looping sound playing now, if any.
    static const std::optional<UISFXRecord>& LoopingSound() { return Class().looping; }

    // Closes the menu back to the ball: empties the pane stack and hides the
    // back and close controls.
    static void Close();
    static bool IsOpen() { return Class().open; }
    static void Open() { Class().open = true; }
    // Hides or shows the menu ball (see above).
    static void SetMenuBallHidden(bool hidden);
    static bool IsMenuBallHidden() { return Class().ballHidden; }
    static bool IsHidden() { return Class().ballHidden; }
    // The menu ball's controller, or none.
    static MenuBallController* Controller();
    // While not allowed, showing the ball is refused.
    static void SetMenuBallAllowed(bool allowed) { Class().ballAllowed = allowed; }
    static bool IsMenuBallAllowed() { return Class().ballAllowed; }

    // Sends SwitchingUser on the event bus.
    static void SendSwitchingUser();

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        bool busy = false;
        bool open = false;
        bool ballHidden = false;
        bool ballAllowed = true;
        std::optional<UISFXRecord> looping;
        // Play's next player is the second one.
        bool secondPlayer = false;
    };

    // Pooled objects, last taken first.
    std::vector<Engine::Ref<Engine::GameObject>> m_bubblePool;
    std::vector<Engine::Ref<Engine::GameObject>> m_wartPool;
    static ClassState& Class();

protected:
    void Wake() override;
    void Teardown() override;

    void Start() override;

private:
    static Engine::GameObject* FromPool(std::vector<Engine::Ref<Engine::GameObject>>& pool, int capacity,
                                        const char* templateName, const char* pooledName, Engine::Transform* parent,
                                        const std::string& name);
    // Brings the ball and controller objects in line with the hidden flag.
    void ApplyBall();
};

}  // namespace Zorvik
