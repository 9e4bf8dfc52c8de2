#pragma once
// The bridge to a headset platform with positional (6-DoF) tracking.
//
// The platform's support component implements ITrackablePlatform and calls
// Load once; no device profile of this build has one, so no instance exists
// in the app and every caller asks exists() first.
//
// It owns the two tracked hand controllers and their visible models (made
// and destroyed as the platform's tracked hands change), feeds the
// platform's select and back buttons into the UI, decides whether tracked
// hands or animated gestures drive the local avatar's arms, watches the
// headset's focus and mount and switches between the headset view and a flat
// mono view with a prompt canvas (a requested change applies 0.5 s later, one
// at a time), recentres when the recentre gesture is held 1.5 s, and makes
// the out-of-bounds view after the local avatar first spawns.
//
// Input: while the prompt canvas shows it holds one block of the UI input
// count and gives back only that block.

#include <memory>
#include <string>
#include <vector>

#include "backend/Features.h"
#include "foundation/EventArgs.h"
#include "foundation/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/math/Vector2.h"
#include "xr/reality/ViewModeChanged.h"
#include "xr/tracking/ControllerInfo.h"
#include "xr/tracking/ControllerModel.h"
#include "xr/tracking/IKNode.h"
#include "xr/tracking/ITrackablePlatform.h"
#include "xr/tracking/OutOfBoundsHandler.h"
#include "xr/tracking/TrackedController.h"
#include "xr/tracking/TrackingSources.h"

namespace Engine {
class Template;
class Text;
class Transform;
}  // namespace Engine

namespace Zorvik {

class AvatarIK;
class Fingers;

class PositionalTrackingSupport : public Singleton<PositionalTrackingSupport> {
public:
    // Sent on the bus when whether any tracked hand drives the avatar changes.
    struct TrackedControllerActive : EventArgs {
        TrackedControllerActive() = default;
        explicit TrackedControllerActive(bool active) : Active(active) {}
        bool Active = false;
    };

    static constexpr const char* kTemplate = "PositionalTrackingSupport";
    // A requested focus change waits this long.
    static constexpr float MAGIC_DELAY = 0.5f;
    // The recentre gesture must be held this long.
    static constexpr float kRecenterHold_s = 1.5f;

    // The platform's entry point: makes the support from its template under
    // the head's body (or returns the one that exists); null without the
    // template.
    static PositionalTrackingSupport* Load(ITrackablePlatform* platform, bool fingers);
    void Initialize(ITrackablePlatform* platform);

    // --- Template values ---
    bool trackHeadOnly = false;
    Engine::Vector2 m_controller_visibility_range{0.05f, 0.15f};
    Engine::Vector2 m_controller_to_head_fade_range{0.1f, 0.3f};
    std::shared_ptr<Engine::Template> OutOfBoundsTemplate;
    Engine::Ref<Engine::GameObject> MonoCanvas;
    Engine::Ref<Engine::Text> MonoCanvasText;
    Engine::Ref<Fingers> fingers;

    // --- State ---
    OutOfBoundsHandler::TrackingState m_last_state = OutOfBoundsHandler::TrackingState::TrackingLost;
    Engine::Ref<TrackedController> LeftController;
    Engine::Ref<TrackedController> RightController;
    bool m_inputDisabled = false;
    bool m_changeFocus = false;
    bool m_hasFocus = false;
    bool m_currentFocus = true;
    float m_recenterTimer = 0;
    float m_focusTimer = 0;
    bool m_recentered = false;
    Engine::Ref<Engine::GameObject> m_outBoundsObj;
    Engine::Ref<OutOfBoundsHandler> m_outBoundsHandle;
    ITrackablePlatform* Platform = nullptr;
    bool CanChangeViewMode = false;
    bool m_can_show_controllers = false;
    bool usefingers = true;
    bool _anyHandActive = false;
    bool LeftisActive = false;
    bool RightIsActive = false;
    IKNode m_tracked_controllers = IKNode::None;
    ControllerModel m_left_model;
    ControllerModel m_right_model;

    // Whether the headset view is in use (per runtime; starts true). The
    // options menu's magic-window toggle writes it too.
    static bool VRModeEnabled();
    static void SetVRModeEnabled(bool enabled);

    // --- Queries ---
    bool IsPositionTracked() const;
    bool hasTrackedControllers() const { return LeftController || RightController; }
    // The platform's active controller; null without one.
    const ControllerInfo* GetActiveController() const;
    std::vector<ControllerInfo> GetPossibleControllers() const;
    // The controller's hardware type; NONE without a controller.
    TrackedController::ControllerType LeftType() const;
    TrackedController::ControllerType RightType() const;
    // The local avatar's IK, or null.
    AvatarIK* LocalIK() const;
    bool AnyHandActive() const { return _anyHandActive; }
    // Sends TrackedControllerActive when the value changes.
    void SetAnyHandActive(bool active);
    bool isHandActive(bool isleft) const { return isleft ? LeftisActive : RightIsActive; }
    IKNode TrackedControllers() const { return m_tracked_controllers; }
    OutOfBoundsHandler* GetBoundsHandle() const { return m_outBoundsHandle.get(); }
    // A bounds handler exists and its state is not Tracked.
    bool isOutofBoundsOrLost() const;

    // --- Commands ---
    // Drag-to-look in the magic window (not spectating), else the platform.
    void Recenter();
    void DisplayControllerTooltip();
    // Starts AddBoundsHandle when there is no out-of-bounds view yet.
    void Add_OOB_Detect();
    void EnableBoundsHandle();
    void DisableBoundsHandle();
    void setHands(TrackedController* left, TrackedController* right);
    // The named child of a hand's controller; null for none (logs for a non-hand node).
    Engine::GameObject* getObjectOnHand(IKNode hand, const std::string& name) const;
    // Which tracked hands drive the avatar's IK now; called by the
    // controllers when their validity or idleness changes.
    void refreshTrackedControllers();
    void updateControllersState();
    void setControllersVisible(bool visible);
    void FocusLost();
    void FocusAcquired();
    void HMDMounted();
    void HMDUnmounted();
    // Requests a focus change, applied MAGIC_DELAY later; one not allowed
    // (onboarding or early access incomplete, no override) becomes a gain.
    void ChangeFocus(bool hasFocus, bool overrideChecks);
    void CheckFocus();
    void SetMonoCanvasActive(bool active);
    bool AllowFocusChange(bool overrideChecks) const;

    // Controllers and models.
    TrackedController* createController(IKNode hand);
    void destroyController(IKNode hand);
    void MakeControllerInstance(ControllerModel& slot, Engine::Transform* parent,
                                const std::shared_ptr<Engine::Template>& model);
    void updateControllers();
    void updateControllerVisibility();
    void updateControllerAlpha(ControllerModel& model, TrackedController* controller);
    void updateControllerTrackingInfo();

    // Hand tracking on and off.
    void DoEnableHandTracking();
    void DoDisableHandTracking();

    // After a focus change: the body faces the seat's spawn point.
    void FixCameraRotation();

    // Resumable tasks.
    Engine::Coroutine FocusChanged(bool hasFocus);
    Engine::Coroutine ForceOnboardFocus();
    Engine::Coroutine PostCheck();
    Engine::Coroutine AddBoundsHandle();
    bool FocusChangeRunning() const { return m_focus_change_task.IsRunning(); }

protected:
    void Wake() override;
    void Start() override;
    void Update() override;
    void Teardown() override;

private:
    void AllowInput(bool allow);
    void MenuInteraction();
    void DoRecenter();
    void monitorOOBState();

    void OnLocalAvatarSpawned(const void*, NetBehaviourAvatar::LocalAvatarSpawned&);
    void OnboardingStateChange(const void*, TrackingSources::OnboardingProgress&);
    void onOnboardingStateChangedEvent(const void*, TrackingSources::OnboardingProgress&);
    void onOnboardingStateChanged(int state);
    // Onboarding states by number (Onboarding::OnboardingState).
    static constexpr int kStartedOnboarding = 1;
    static constexpr int kEndOnboarding = 4;
    void OnPostLoadExperience(const void*, ExperienceCatalogue::Loaded&);
    void SwitchUser(const void*, TrackingSources::UserSwitching&);
    void onJoinSession(const void*, ExperienceSession::JoinedSession&);
    void onLocalAvatarChanged(const void*, ZorvikAvatar::LocalAvatarChanged&);
    void onEnableHandTracking(const void*, Features::Enabled&);
    void onDisableHandTracking(const void*, Features::Disabled&);
    void onUpdateHandTracking(const void*, Features::Updated&);
    void OnViewModeChanged(const void*, ViewModeChanged&);
    void EnableHandTrackingFor(Feature feature);

    bool m_subscribed = false;
    bool m_viewModeSubscribed = false;
    Engine::CoroutineHandle m_focus_change_task;
    // AddBoundsHandle runs: a second spawn meanwhile makes no second view.
    bool m_addingBoundsHandle = false;
    // The block of the UI input count the prompt canvas holds, and the one
    // a lost focus holds on the headset families that ask for it.
    InputHold m_promptInput;
    InputHold m_focusInput;
    bool m_focusGazeDisabled = false;
};

}  // namespace Zorvik
