#pragma once
// Places the experience on the chosen AR surface without ever moving it:
// the user's body (Head.Body, parent of the camera rig and of the plane
// visuals) is moved, turned and scaled instead. The body's scale is
// k = 1 / CurrentScale (never above 1000), so CurrentScale is the scene's
// apparent size (0.1: a 20-unit room looks 2 m wide).
//
// The work happens on a simulated body ("ARBodySync") turned and scaled
// about the environment centre by two pivots ("ARRotationSimulatorDummy",
// "ARScalingWrapper"), all children of this object (which sits at the world
// origin, so local is world); the real body copies the simulation every
// frame while a plane is chosen. One alignment approaches, each frame by
// the fraction frame time x SyncSpeed (7.5 for the first, then 10), first
// the scale and then position and rotation: the plane's anchor comes onto
// the environment centre, the scene looks TargetScale times its size
// ((fov / 60) x default scale x 0.1 x a multiplier of 1 to 42.5 from the
// plane's distance, 0.35 to 13 m, or the user's pinch), and the camera lies
// along the environment's x axis turned by the user's swipe angle.
//
// The sync test is cached until the next alignment request, swipe, target
// refresh or parking. An alignment request while not ready (no simulated
// body, environment, head or mono camera) is kept and runs on the first
// frame everything is there; a newer request replaces a waiting one.
//
// One of the four components on the ARSupport object; runs only in AR.
// Main thread only.

#include <memory>
#include <optional>

#include "ar/ARPlane.h"
#include "foundation/BaseComponent.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Camera;
}

namespace Zorvik {

class AREnvironment;

class ARSceneController : public BaseComponent {
public:
    static constexpr float c_min_manual_mult = 1;
    static constexpr float c_max_manual_mult = 42.5f;
    static constexpr float c_min_distance = 0.35f;
    static constexpr float c_max_distance = 13;
    static constexpr float c_min_pinch_scale = 0.003f;
    static constexpr float c_max_pinch_scale = 0.03f;
    static constexpr float optimal_scene_to_device_ratio = 0.1f;
    static constexpr float default_fov = 60;
    static constexpr float c_dist_tolerance = 0.005f;
    static constexpr float c_angle_tolerance = 0.01f;
    static constexpr float c_scale_tolerance = 0.001f;
    static constexpr float kFirstSyncSpeed = 7.5f;
    static constexpr float kSyncSpeed = 10;
    static constexpr float kSwipeDegreesPerPixel = -1.0f / 3.0f;
    static constexpr float kPinchDotThreshold = 0.5f;
    static constexpr float kMinBodyScale = 0.001f;
    static Engine::Vector3 ParkedTarget() { return Engine::Vector3(500, -500, 500); }
    static constexpr float kParkedTargetScale = 0.002f;
    static Engine::Vector3 ParkedCurrent() { return Engine::Vector3(499, -499, 499); }
    static constexpr float kParkedCurrentScale = 0.001f;

    // --- State others read and set ---
    std::shared_ptr<ARPlane> AlignPlane;
    Engine::Ref<AREnvironment> CurrentAREnvironment;
    Engine::Ref<Engine::Transform> ScaleWrapper;
    Engine::Vector3 TargetPosition, CurrentPosition;
    Engine::Quaternion TargetRotation = Engine::Quaternion::identity;
    Engine::Quaternion CurrentRotation = Engine::Quaternion::identity;
    float TargetScale = 1, CurrentScale = 1;
    float SyncSpeed = 0;
    bool PinchUpdated = false;
    // The last plane choice: blend value, world distance, distance in metres.
    float ScaleT = 0, ActualDistance = 0, DistanceScale = 0;

    float ManualMultiplier() const { return _m_manual_multiplier; }
    void SetManualMultiplier(float value);
    float SwipeYRotation() const { return m_swipe_y_rotation; }
    Engine::Transform* RotationSimulator() const { return m_rotation_simulator.get(); }
    Engine::Transform* BodySync() const { return m_body_sync.get(); }
    Engine::Vector2 InitialMonoCameraPlanes() const { return m_initial_mono_cam_planes; }

    void syncSceneToARPlane(std::shared_ptr<ARPlane> plane, bool instant);
    void realignSceneToCurrentPlane(bool instant);
    void refreshSceneData();
    void forceFadeOutDestination();
    void snapSceneToTarget();
    void onDisableAR();
    bool isSynced();
    bool scaleSynced() const;

    Engine::Vector3 AREnvCenterTransformPos() const;
    Engine::Vector3 AREnvCenterTransformPoint(const Engine::Vector3& point) const;
    static void resetTransformToDefaults(Engine::Transform* transform);

    void Awake() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Request {
        std::shared_ptr<ARPlane> plane;
        bool instant = false;
    };

    void handleInput();
    void updateScenePosition();
    void scaleCameraNearFarPlanesWithCurrentScale(bool force);
    void updateTargetPosition();
    void updateTargetScale();
    void updateTargetRotation();
    void syncCameraToCurrent(bool resync, bool force);
    void syncBodyToSimulation();
    void syncToBody();
    void syncHelpersToEnvironment();
    bool DelayCheck() const;
    void DelayedSync();
    void invalidateSyncState() { m_sync_state_up_to_date = false; }
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    static bool InAR();
    static Engine::Camera* MonoCamera();
    static Engine::Transform* Body();

    Engine::Ref<Engine::Transform> m_rotation_simulator;
    Engine::Ref<Engine::Transform> m_body_sync;
    float _m_manual_multiplier = 1;
    float m_swipe_y_rotation = 0;
    bool m_sync_state_up_to_date = false;
    bool m_sync_state = false;
    Engine::Vector2 m_initial_mono_cam_planes;
    bool m_have_initial_planes = false;
    Engine::Vector3 m_on_sync_local_rig_pos;
    // The body scale the scaling pivot last applied.
    float m_applied_body_scale = 1;
    // The one request waiting for readiness (the latest).
    std::optional<Request> m_deferred;
    bool m_listening = false;
};

}  // namespace Zorvik
