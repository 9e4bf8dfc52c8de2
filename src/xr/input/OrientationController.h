#pragma once
// The pointing hand controller of a platform whose controller reports only
// its orientation (3-DoF). The platform's support component, which
// implements IOrientationController, makes it with Create; no device
// profile of this build has such a platform, so the app never makes one and
// every caller asks IsActive (or exists) first.
//
// Each frame, in order: the connection debounce (a read state must hold for
// 1.5 s before it counts; the first stable state after start chooses between
// controller pointing and head gaze without a notification), the virtual
// hand and its ray with the reticule where the ray meets something, the beam
// (hidden after laserTimeoutMax of stillness while no reticule shows, back
// on a turn beyond laserMoveThreshold), the reticule's fade.
//
// While it points, its select, back and touch-pad input goes to the UI. The
// UI lies above this layer: it installs its side (SetUISide) while its input
// handler exists; without it the controller points, but nothing reaches the UI.

#include <functional>
#include <optional>

#include "foundation/Singleton.h"
#include "foundation/SupportedControls.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/input/IOrientationController.h"
#include "xr/input/TouchSwipe.h"
#include "xr/tracking/IKNode.h"

namespace Engine {
class Camera;
class LineRenderer;
class MeshRenderer;
class Runtime;
}  // namespace Engine

namespace Zorvik {

class AvatarGestures;

class OrientationController : public Singleton<OrientationController> {
public:
    static constexpr const char* kTemplate = "Platforms/OrientationController";
    static constexpr float MAX_RETICULE_DEPTH = 6.0f;
    // A read connection state counts once it has held this long.
    static constexpr float kConnectionDebounce_s = 1.5f;
    // The ray's layers: 5 (UI) and 9 with no pane open, else 5 alone.
    static constexpr int kLayersNoPane = (1 << 5) | (1 << 9);
    static constexpr int kLayersPaneOpen = 1 << 5;
    static constexpr int kReticuleLayer = 12;
    // How the UI's input handler takes a controller action (its InputAction numbers).
    enum class UIAction : int { Tap = 0, HeldDown = 1, Up = 2 };

    // What this controller reaches of the UI, installed by the UI.
    struct UISide {
        // InteractionController.SetCustomControls with this controller (true) or none.
        std::function<void(bool useController, bool protect)> setCustomControls;
        // The UI forbids this controller to change its custom controls.
        std::function<bool()> customControlsProtected;
        // The gaze reticule's object and its cursor.
        std::function<void(bool active)> setGazeReticuleActive;
        // GazeInputModule.OverrideGazePointer; a null camera: the form without one.
        std::function<void(bool on, const Engine::Vector2& screen, Engine::Camera* camera)> overrideGazePointer;
        std::function<std::optional<float>()> gazeDistance;
        std::function<Engine::GameObject*()> gazeLookingAt;
        std::function<void(UIAction action, SupportedControls control)> provideInput;
        std::function<void(SupportedControls control)> backButton;
        // UIStack.IsActive, MiniMenu.isOpen, SystemMenu.m_forceActive.
        std::function<bool()> paneOpen;
        std::function<bool()> miniMenuOpen;
        std::function<bool()> systemMenuForced;
    };
    static void SetUISide(const void* owner, UISide side);
    static void RemoveUISide(const void* owner);

    struct State {
        explicit State(Engine::Runtime&) {}
        UISide ui;
        const void* uiOwner = nullptr;
    };

    // The platform's entry point: the controller from its template, kept
    // across scene loads; none (with a warning) when the template or its
    // component is missing.
    static OrientationController* Create(IOrientationController* controller, bool genpos);
    void Initialize(IOrientationController* controller);
    // The controller exists, its pivot is active and the view is not the magic window.
    static bool IsActive();

    // --- Template values ---
    // The virtual hand; active while the controller points.
    Engine::Ref<Engine::GameObject> ControllerPivot;
    // The pivot under the name the UI's panes use.
    Engine::Ref<Engine::GameObject>& pivot = ControllerPivot;
    Engine::Ref<Engine::Transform> reticule;
    // A point 6 m along the beam, the pointing target of avatar gestures.
    Engine::Ref<Engine::GameObject> GestureTarget;
    // Where the beam starts; its forward is the beam's direction.
    Engine::Ref<Engine::GameObject> Beamstart;
    Engine::Ref<Engine::LineRenderer> laser;
    Engine::Ref<Engine::Camera> guiCamera;
    float size = 1;
    bool HasTouchPad = true;
    bool generatePosition = true;
    bool enableLaser = true;
    float laserMoveThreshold = 0.05f;  // radians per frame
    float laserTimeoutMax = 2;         // seconds

    // --- State ---
    Engine::Vector3 RayPos;
    Engine::Vector3 RayDir;
    float depth = MAX_RETICULE_DEPTH;
    float currentDepth = MAX_RETICULE_DEPTH;
    bool showingReticule = false;
    Engine::Ref<Engine::Camera> mainCamera;
    Engine::Ref<Engine::GameObject> currentHit;
    Engine::Ref<AvatarGestures> localGestures;
    Engine::Vector3 prevRot;
    float laserTimeout = 0;
    Engine::Ref<Engine::MeshRenderer> cursorRenderer;
    bool PrevhandledState = true;
    bool currentDetectedState = true;
    float timeInState = 0;
    bool ControllerFound = false;
    bool firstboot = true;
    IKNode trackedControllers = IKNode::None;
    IKNode PrevhandledTrackedControllers = IKNode::None;
    IKNode connectedControllers = IKNode::None;
    IKNode PrevhandledConnectedControllers = IKNode::None;
    float prevdist = MAX_RETICULE_DEPTH;
    Engine::Color reticuleColor{1, 1, 1, 1};
    bool reticuleFading = false;
    float reticuleAlpha = 1;
    bool wasMagicWindow = false;
    TouchSwipe swipe;
    // The swipe detector's state and delta under the names the UI's panes use.
    TouchSwipe::SwipeState& m_swipeState = swipe.m_swipeState;
    Engine::Vector2& m_swipeDeltaCurrent = swipe.m_swipeDeltaCurrent;

    // --- Queries (the UI's custom controls among them) ---
    IOrientationController* controller() const;
    Engine::Vector3 BeamStartPosition();
    bool SelectHeld() const;
    bool SelectDown() const;
    bool SelectUp() const;
    TouchSwipe::SwipeState GetSwipeState() const { return swipe.GetSwipeState(); }
    Engine::Vector2 GetSwipeDeltaCurrent() const { return swipe.GetSwipeDeltaCurrent(); }
    // The reticule projected to screen pixels by the left eye (the active
    // camera outside stereo); the screen centre without a reticule or camera.
    Engine::Vector3 GetReticuleScreenPosition() const;
    Engine::Vector3 GetCentreCameraPos() const;
    Engine::Vector3 GetCameraFace() const;
    // With a UI pane open: only while the mini menu is closed.
    bool CheckInteractionLayer() const;
    void SetDefaultDepth(float) {}
    void ResetReticulePos() {}

    void Update() override;

protected:
    void Teardown() override;

private:
    static State& StateOf();
    void UpdateConnectionstate(IOrientationController& c);
    bool ControllerStateChanged(IOrientationController& c);
    bool ControllersTrackingOrUnsupported();
    bool ControllerJustConnected(IOrientationController& c) const;
    bool ControllerJustDisconnected(IOrientationController& c) const;
    void HandleReticuleDismissal(IOrientationController& c);
    void ShowReticule(bool show);
    void UpdateController(IOrientationController& c);
    float GetReticuleDepth(const Engine::Vector3& position, const Engine::Vector3& direction);
    void ReticuleValid(bool valid);
    void StartFade();
    float SetReticuleFacingDirection();
    void UpdateReticule();
    void InitLaser();
    void UpdateLaser(IOrientationController& c);
    void HandleInput(IOrientationController& c);
    bool HandleSwipe(IOrientationController& c);
    void SetCursorColour(const Engine::Color& colour);
    void OnLocalAvatarMoved(const void* sender, NetBehaviourAvatar::LocalAvatarMoved& e);
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);

    IOrientationController* m_controller = nullptr;
    // The platform as an engine object, when it is one: gone, it is no longer read.
    Engine::Ref<Engine::Object> m_controllerObject;
    bool m_controllerIsObject = false;
    bool m_subscribed = false;
    bool m_gesturesLookedUp = false;
};

}  // namespace Zorvik
