#pragma once
// The reality switch: which reality the user is in (stereo VR in the viewer,
// the phone's magic window, AR on the camera image) and the one switch at a
// time that moves the app between them behind a fade, reloading the
// experience when the world must change. Every switch ends with
// ViewModeChanged; a reload for another environment sends
// DynamicEnvironmentChanged.
//
// A component singleton on the object made from the resource
// "ZorvikDynamicReality". The static queries answer without an instance too
// (the welcome-cast rule). The AR side is reached only through the registered
// IARToggle; the VR side is the XR runtime itself.
//
// What sits in higher layers (welcome-cast loader, notifications, system
// menu, mixer, permissions screen, AR scene, fallback bubble) installs its
// side in `sides()` while it exists; without a side its step is skipped.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend/Account.h"
#include "backend/Features.h"
#include "foundation/DelayStartExt.h"
#include "foundation/Handler.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "xr/reality/DynamicEnvironmentChanged.h"
#include "xr/reality/IARToggle.h"
#include "xr/reality/IRealityMenu.h"
#include "xr/reality/IVRToggle.h"
#include "xr/reality/ViewModeChanged.h"

namespace Engine {
class Runtime;
class Template;
class Transform;
}  // namespace Engine

namespace Zorvik {

class Fader;
class NetSession;

class ZorvikDynamicReality : public Singleton<ZorvikDynamicReality> {
public:
    enum class Reality : int { Invalid = 0, Virtual = 1, Augmented = 2, Switching = 3, MagicWindow = 4 };
    enum class RealityState : int { None = 0, Loading = 1, Enabled = 2, EnabledAndSetup = 3 };
    enum class ARState : int { None = 0, SettingUp = 1, NotSupported = 2, Setup = 3 };
    static const char* NameOf(Reality reality);

    // The longest a switch waits for the XR runtime to report started; then
    // it gives up on stereo, fades in and stays in the magic window.
    static constexpr double kXRStartWait_s = 10.0;
    // Fade-out of a switch: the first choice of a run (nothing targeted yet)
    // covers the view at once.
    static constexpr float kFadeOutTime_s[2] = {1.8f, 0.001f};  // [previous target was Invalid]
    static constexpr float kStartupFadeOut_s = 0.01f;

    // One side installed by a higher-layer owner; Remove takes it away only
    // when that owner installed it.
    template <class F>
    struct Side {
        std::function<F> fn;
        const void* owner = nullptr;
        void Set(const void* o, std::function<F> f) {
            fn = std::move(f);
            owner = o;
        }
        void Remove(const void* o) {
            if (owner != o) return;
            fn = nullptr;
            owner = nullptr;
        }
        explicit operator bool() const { return static_cast<bool>(fn); }
    };
    struct WelcomeCast {
        bool shouldPlay = false;
        bool canPlay = false;
    };
    struct Sides {
        // The welcome-cast loader; none: there is no loader.
        Side<WelcomeCast()> welcomeCast;
        // The notification queue: paused, and Pause(bool).
        Side<bool()> notificationsPaused;
        Side<void(bool)> pauseNotifications;
        // The system menu: Close; its AR bubble group.
        Side<void()> closeSystemMenu;
        Side<Engine::Transform*()> arHorizontalGroup;
        // The mixer: whether scene sounds hold back (shouldDelayPlaying).
        Side<void(bool)> mixerDelayPlaying;
        // The permissions screen with RequireARPermissions.
        Side<Engine::Coroutine(bool)> runPermissionsScreen;
        // Whether a required permission is still blocked after the screen.
        Side<bool()> permissionsBlocked;
        // Leaves the app (the onboarding's no-internet dialog on a Rift).
        Side<void()> quitTo2D;
        // Hides the plane visuals and parks the AR scene far away.
        Side<void()> parkARScene;
        // Builds (or refreshes) the AR fallback bubble into the switcher's
        // `bubbles`, `fallback_node` and `switchRealityButton`.
        Side<void(ZorvikDynamicReality&)> buildFallbackBubble;
    };

    // Class-wide state, per runtime.
    struct Statics {
        explicit Statics(Engine::Runtime&) {}
        IVRToggle* s_vr_toggle = nullptr;
        IARToggle* s_ar_toggle = nullptr;
        bool m_reality_setup = false;
        bool m_allowStartupArt = true;
        bool HasAREverBeenActive = false;
        Sides sides;
    };
    static Sides& sides();

    // --- static queries and registration ---
    static bool Active();
    static void setVRToggler(IVRToggle* toggle);
    static IVRToggle* VRToggler();
    static void setARToggler(IARToggle* toggle);
    static IARToggle* ARToggler();
    // The toggle's owner going away takes its registration with it.
    static void clearARToggler(const IARToggle* toggle);
    static void clearVRToggler(const IVRToggle* toggle);
    static bool HasAllRealities();
    static Reality CurrentReality();
    static Reality TargetReality();
    static void SetCurrentReality(Reality reality);
    static void SetTargetReality(Reality reality);
    static bool RealitySetUpAndActive();
    static RealityState CurrentRealityState();
    static bool userHasSelectedReality();
    static bool realitySetup();
    static Engine::Coroutine waitFotInitialSetup();
    static bool AllowStartupArt();
    static void SetAllowStartupArt(bool allow);
    static bool HasAREverBeenActive();

    // The view-mode queries behind AppState's isAR and isMagicWindow: AR when
    // the target reality is augmented; magic window in the virtual or
    // magic-window reality while no XR display runs, and in any other
    // reality (augmented, switching, invalid).
    static bool isAR();
    static bool isMagicWindow();

    // --- instance operations ---
    void Initialise();
    void switchToVR(bool skip_setup, ViewModeChanged::ViewMode target_mode, std::string experienceID = {},
                    std::function<void()> postLoad = {}, bool skipLoad = false);
    void switchToAR(bool skip_setup);
    Engine::Coroutine DelayedARCheck(std::function<void()> SupportedCallback,
                                     std::function<void()> NotSupportedCallback);
    void StartFallbackRoutine();
    void CreateDrFallbackBubble(BaseComponent* arStartUp);
    void NativeVRButtonBehaviour();
    bool SubScenesLoaded() const { return m_sub_scenes_loaded; }
    void SetSubScenesLoaded(bool loaded) { m_sub_scenes_loaded = loaded; }
    // A switch task is running.
    bool Switching() const { return static_cast<bool>(m_reality_switch_task); }

    // Scene data: the object that carries the reality menu.
    std::shared_ptr<Engine::Template> realityMenuTemplate;
    bool RestoreMenuOnChange = false;

    // The fallback bubble and what holds it (filled by its builder).
    Engine::Ref<Engine::GameObject> bubbles;
    Engine::Ref<BaseComponent> fallback_node;
    Engine::Ref<BaseComponent> switchRealityButton;
    Engine::Ref<BaseComponent> arStartUpRef;
    Engine::Ref<Engine::GameObject> dRMenuObj;

    Reality _m_current_reality = Reality::Invalid;
    Reality _m_target_reality = Reality::Invalid;

protected:
    void Wake() override;
    void Teardown() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    static Statics& StaticsOf();
    static Reality InitialReality();

    Engine::Coroutine InitDynamicReality(bool firstTime);
    Engine::Coroutine resetARSettingsOnStartup();
    Engine::Coroutine startupDynamicReality();
    Engine::Coroutine switchToVRTask(bool skip_setup, ViewModeChanged::ViewMode target_mode, std::string experienceID,
                                     std::function<void()> postLoad, bool skipLoad);
    Engine::Coroutine switchToARTask(bool skip_setup);
    Engine::Coroutine fallbackTask();
    Engine::Coroutine StartupMenu(std::shared_ptr<Fader> fader);
    // Until the menu reports Finished, then its object goes.
    Engine::Coroutine WaitForMenu(Engine::Ref<Engine::GameObject> menuObj);
    Engine::Coroutine WaitAndShowSystemMenu();
    Engine::Coroutine SettingsButtonTask();

    // Stops the running switch task; its fader leaves the stack and its
    // sub-scene handler is removed.
    void StopSwitchTask();
    void finishSwitchingReality();
    void reloadScene(const std::string& experienceID, std::function<void()> postLoad);
    void registerSubSceneHandler();
    void removeSubSceneHandler();
    void onSubScenesLoaded();
    void applyNotificationPause();
    void resetCameraRigForRealityChange();
    void RecordRealityAnalytics();
    std::shared_ptr<Fader> NewSwitchFader();
    IRealityMenu* MenuOf(Engine::GameObject* obj) const;
    Engine::GameObject* CreateRealityMenu();

    void CheckButtonState(const void* sender, ExperienceCatalogue::Loaded& e);
    void onFeaturesEnabled(const void* sender, Features::Enabled& e);
    void onFeaturesDisabled(const void* sender, Features::Disabled& e);
    void OnLocalAvatarMoved(const void* sender, NetBehaviourAvatar::LocalAvatarMoved& e);
    void OnAccountUpdated(const std::shared_ptr<Account::ID>& id);
    void OnJoinedSession(NetSession* session);
    void OnLeaveSession(NetSession* session);
    void OnBecomeHost(NetSession* session, std::int32_t oldHost, std::int32_t newHost, bool oldHostLeft);

    bool m_sub_scenes_loaded = false;
    bool m_notifications_manually_paused = false;
    bool m_avatar_initially_moved = false;
    bool m_subscribed = false;
    // Feature AugmentedReality went while in AR: deactivate once the switch
    // to stereo VR has finished.
    bool m_deactivate_when_switched = false;
    Engine::CoroutineHandle m_reality_switch_task;
    // The last switch's fade-in, which runs on after the switch.
    Engine::CoroutineHandle m_fade_in_task;
    std::shared_ptr<Fader> m_switch_fader;
    DelayStartExt::Handler m_on_experience_loaded;
    bool m_account_subscribed = false;
};

}  // namespace Zorvik
