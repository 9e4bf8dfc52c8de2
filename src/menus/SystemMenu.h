#pragma once
// The system menu controller: one per run, placed at boot from the template
// "System/SystemMenu" with its menu ball, the ball's controller, the
// phone-view ball, the sound players and the two bubble UIs every menu
// draws into (the menu's own and the modal dialog layer).
//
// When it wakes it becomes the host of the backend analytics events'
// requests (Analytics::SetTaskHost) and gives the layers below the menus
// (the databases, the account) their way to hide or show its ball and to
// send SwitchingUser, and the server events their way to present a
// broadcast and to show a dialog. The graceful shutdown destroys its object.
//
// The menu ball. The hide flag is 0 or 1, not a count: one show undoes any
// number of hides, and a show is ignored while AllowMenuBall is false.
// Hiding (when not already Hiding) makes the ball and the controller's
// object inactive; showing (when Hiding) makes the controller's object
// active, resets the controller and makes the ball active outside the
// phone's magic-window view. Every frame the ball takes its size and place
// from the controller, and is usable (m_menuballState) unless hidden or a
// pane is open, or m_forceActive overrides both; it is drawn while the menu
// can open. The controller colours it through SetBallOpening and opens the
// menu with Open.
//
// Busy reasons are bits; the user counts as busy while any is set, and
// every SetSystemBusy tells the session layer so.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/Features.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "foundation/TimedState.h"
#include "foundation/UISFXRecord.h"
#include "library/ContentLibraryOpenAs.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Color.h"
#include "onboarding/Onboarding.h"
#include "xr/tracking/TrackingSources.h"

namespace Engine {
class AudioSource;
class Material;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class MenuBallController;
class NodeUI;
class Notification;
class SystemMenuBall;
struct PostLoadExperience;
struct PreLoadExperience;

class SystemMenu : public Singleton<SystemMenu> {
public:
    // The ball controllers' base (LookUpController, LookDownController).
    using Controller = MenuBallController;

    // Sent after an account was switched or deleted and reset, once the new account exists.
    struct SwitchingUser : TrackingSources::UserSwitching {
        using Base = TrackingSources::UserSwitching;
    };
    // Sent after every Open (true) and every Close (false).
    struct OpenedClosed : EventArgs {
        explicit OpenedClosed(bool o) : opened(o) {}
        bool opened;
    };

    // The ball state; only whether it is Hiding is ever tested.
    enum class State : int { Hiding = 0, Closed = 1, Opened = 2 };

    // Why the user counts as busy, as bits of userBusy.
    enum class BusyReason : int {
        None = 0,
        UserSet = 1,
        EditAvatar = 2,
        InTutorial = 4,
        PlayingRecording = 16,
        Profiling = 32,
        ARRecroding = 64,
    };

    // --- Scene data ---
    // The 3D ball: renderer (its material's colour shows the open gesture's
    // progress), collider and SystemMenuBall.
    Engine::Ref<Engine::GameObject> ball;
    // The ball controller in use, on its own object.
    Engine::Ref<MenuBallController> controller;
    // The ball's colour once the open gesture is complete.
    Engine::Color selectedColor{0.43f, 0.78f, 0.70f, 1.0f};
    // The two engine sources that one-shot interface sounds alternate
    // between (a sound does not cut the one before it short); the scene
    // mixer counts the first as playing sound during a scene fade-out.
    Engine::Ref<Engine::AudioSource> singleShotSound;
    Engine::Ref<Engine::AudioSource> singleShotSound2;
    // The source of the looping menu sound.
    Engine::Ref<Engine::AudioSource> m_loopSound;
    // The menu's AR bubble group; its transform parents the AR fallback
    // bubble group of the reality switch.
    Engine::Ref<Engine::Component> arHorizontalGroup;
    // The system menu's own bubble UI, and the modal dialog layer.
    Engine::Ref<NodeUI> nodeUI;
    Engine::Ref<NodeUI> modalDialogueBubbles;

    // --- State ---
    Engine::Ref<SystemMenuBall> systemMenuBall;
    std::shared_ptr<Engine::Material> ballMaterial;
    Engine::Color unselectedColor{1, 1, 1, 1};
    // Whether the ball may be used this frame; recomputed every frame.
    bool m_menuballState = false;
    // The ball counts as usable whatever the hide flag and the panes say.
    bool m_forceActive = false;
    // Mirrors of the onboarding state, read by the menus.
    bool inTutorial = false;
    bool isOnboarding = false;
    // An account clean-up is under way (switch user, delete account).
    bool isBusy = false;
    // Set by the clean-up when it finished; consumed by the task that ran it.
    bool cleanupComplete = false;
    // Holder of the async-action components ("AsyncActions").
    Engine::Ref<Engine::GameObject> asyncActions;
    // The last notice a toggle showed; the next toggle cancels it.
    Engine::Ref<Notification> prevNotification;

    // --- Ball visibility ---
    static void SetMenuBallHidden(bool hidden);
    static bool IsHidden() { return Class().ballHideCount > 0; }
    // Whether the ball may be shown at all now.
    static bool AllowMenuBall();
    bool ballForceActive() const { return m_forceActive; }
    void ballForceActive(bool on) { m_forceActive = on; }
    static const TimedState<State>& ballState() { return Class()._state; }
    static void ballState(State state) { Class()._state = TimedState<State>(state); }
    // The ball controller, or none.
    static MenuBallController* GetController();
    // The phone's magic-window view (no stereo, or a reality other than
    // virtual): the phone-view ball stands in for the 3D ball.
    static bool InMagicWindow();

    // --- Opening and closing ---
    static bool CanOpenSystemMenu();
    static bool CanCloseSystemMenu();
    static void Open();
    // Closes every pane, resets the controller unless Hiding, hides the back
    // and close controls and sends OpenedClosed false; safe at any time.
    static void Close();
    // Ball colour: unselectedColor at 0 to selectedColor at 1.
    static void SetBallOpening(float t);
    void DisableTheBubbles(bool) {}
    static void RecentreHere();

    // --- UI sounds ---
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

    // --- Busy state and user toggles ---
    static void SetSystemBusy(bool busy, BusyReason reason);
    static int userBusy() { return Class().busy; }
    // True while any reason is set.
    static bool IsBusy() { return Class().busy != 0; }
    // Every bit of reason is set and at least one reason is (None: busy at all).
    static bool IsBusyBecause(BusyReason reason);
    static void ToggleBusyState();
    // Only while alone in the session; without argument the opposite of the stored preference.
    static void ToggleOnlineState(std::optional<bool> on = std::nullopt);
    static void GoOnline();
    static void ToggleRandomMatch(std::optional<bool> on = std::nullopt);
    static void ToggleMicrophoneMute(std::optional<bool> on = std::nullopt);

    // --- Pools ---
    static constexpr int bubble2PoolSize = 20;
    static constexpr int wartPoolSize = 6;
    // Seconds between two bubbles the filling task adds after a load.
    static constexpr double kPoolFill_s = 0.2;
    // A pooled bubble (or wart), one made first when the pool is empty: put
    // under parent at local zero, identity rotation and unit scale, named
    // name, still inactive. None without the system menu or a template.
    static Engine::GameObject* GetBubbleFromPool(Engine::Transform* parent, const std::string& name);
    static Engine::GameObject* GetWartFromPool(Engine::Transform* parent, const std::string& name);
    // Adds one bubble to its pool, or one wart when the bubble pool is full.
    void AddBubbleToPool();
    void AddWartToPool();
    std::vector<Engine::Ref<Engine::GameObject>> bubble2Pool;
    std::vector<Engine::Ref<Engine::GameObject>> wartPool;

    // --- Async actions ---
    // A new component T on a new object under "AsyncActions".
    template <class T>
    static T* CreateAsyncAction() {
        if (!exists() || !instance()->asyncActions) return nullptr;
        auto* go = Engine::GameObject::Create(std::string("AsyncAction"));
        go->transform()->SetParent(instance()->asyncActions->transform(), false);
        return go->AddComponent<T>();
    }

    // Sends SwitchingUser on the event bus.
    static void SendSwitchingUser();

    // --- Account actions (tasks on this component, which outlives the menus) ---
    // Seconds of the clean-up during which pending invites and joins are cancelled every frame.
    static constexpr double kCleanupCancel_s = 1.0;
    static void SwitchUser();
    // Asks first; yes deletes the account.
    static void DeleteAccount();
    static void OpenAvatarEditor();
    static void ShowContentLibraryUI(ContentLibraryOpenAs openAs, std::optional<std::string> userID);
    // Asks first; yes leaves the remote session.
    static void QuitSession();
    static Engine::CoroutineHandle ShowBusyStateTutorial();
    // Sends the app to the background without quitting.
    static bool ApplicationToBack();
    static int GetSDKLevel();

    // Leaves the session, cuts relay traffic, takes a new client id and
    // pauses notices; sets cleanupComplete when it got that far.
    Engine::Coroutine HandleCleanup(std::string offlineText);
    Engine::Coroutine SwitchUserTask();
    Engine::Coroutine DeleteAccountTask();
    Engine::Coroutine EditAvatar();
    Engine::Coroutine ShowContentLibraryUITask(ContentLibraryOpenAs openAs, std::optional<std::string> userID);
    // Undoes the clean-up after a failed deletion, so the user is back online.
    void UndoCleanup();

    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        int busy = 0;
        // The hide flag: 0 or 1.
        int ballHideCount = 0;
        TimedState<State> _state{State::Closed};
        std::optional<UISFXRecord> looping;
        // Play's next player is the second one.
        bool singleShotSwitch = false;
    };
    static ClassState& Class();

    void Update() override;

protected:
    void Wake() override;
    void Teardown() override;
    void Start() override;

private:
    static Engine::GameObject* FromPool(std::vector<Engine::Ref<Engine::GameObject>>& pool, void (SystemMenu::*add)(),
                                        Engine::Transform* parent, const std::string& name);
    bool AddToPool(std::vector<Engine::Ref<Engine::GameObject>>& pool, int capacity, const char* templateName,
                   const char* pooledName);
    Engine::Coroutine FillPools();
    void SetBallActive(bool active);
    void ShowNotice(int id);
    void OnPreLoadExperience(const void*, PreLoadExperience&);
    void OnPostLoadExperience(const void*, PostLoadExperience&);
    void OnOnboardingStateChange(const void*, Onboarding::OnboardingStateChange& e);
    void OnFeaturesReady(const std::shared_ptr<Features::Ready>& ready);

    Engine::CoroutineHandle m_fillTask;
    bool m_subscribed = false;
};

}  // namespace Zorvik
