#pragma once
// The avatar's inverse kinematics: poses the upper body (spine, neck, head,
// chest, both arms) each frame after animation, from the viewer's head (the
// local camera, or a remote member's replicated head pose), the hand targets
// the gestures set, and tracked controllers where positional tracking assigns
// them (never in this edition). It configures and runs the solver components
// of the avatar template (src/platform/ik), each by one explicit call a frame.
//
// Master solves every frame; Slave (a remote avatar once its pose data
// arrives) solves nothing, and pose synchronisation writes the bones instead.
// Non-live avatars (tools, and every avatar in AR) turn the head with the
// viewer's head, mirrored by default.
//
// The solve runs as a LateUpdate hook at AvatarFrameOrder::kIKSolve while the
// component is enabled and active. AvatarIKArms.cpp holds the arm and hand
// steps.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "avatar/live/IKCollisionSet.h"
#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "xr/tracking/IKNode.h"

namespace Engine {
class Animator;
class Runtime;
class Collider;
class IKAimSolver;
class IKChainSolver;
class IKLimbSolver;
class RotationLimit;
}  // namespace Engine

namespace Zorvik {

class AvatarGestures;
class LocalPositionLimit;
class LocalPositionLimitSphere;
class TrackedController;
class ZorvikAvatar;

class AvatarIK : public BaseComponent {
public:
    enum class HandMode : int { Invalid = 0, Animated = 1, Tracked = 2, Dumb = 3 };
    enum class NetworkMode : int { Master = 0, Slave = 1 };
    // A solve callback; Remove* takes away the callbacks added with its key.
    struct IKSolveCallback {
        const void* key = nullptr;
        std::function<void(AvatarIK&)> fn;
    };

    // Per runtime: apply the reach and tracking limiters to tracked limb
    // targets; and the state of the debug toggle toggleHandRotationLimits.
    struct State {
        explicit State(Engine::Runtime&) {}
        bool s_apply_wrist_limiter = true;
        bool s_limit_tracked_ik = false;
    };
    static bool& s_apply_wrist_limiter();
    static bool& s_limit_tracked_ik();
    // Maps a camera orientation onto the head bone's axes.
    static const Engine::Quaternion c_head_to_skeleton;

    static constexpr const char* c_talk_layer = "Talk";
    static constexpr const char* c_head_bone = "Head";
    // Rest local positions of the default hand targets.
    static constexpr Engine::Vector3 m_left_wrist_pos{-0.153667f, 0.59f, 0.2088f};
    static constexpr Engine::Vector3 m_right_wrist_pos{0.11424f, 0.6f, 0.2311f};
    // Lap reference points of the hands.
    static constexpr Engine::Vector3 c_l_lap_pos{-0.15f, -0.55f, 0.22f};
    static constexpr Engine::Vector3 c_r_lap_pos{0.15f, -0.55f, 0.22f};
    // Bones replicated: idle, with arms, with tracked fingers.
    static constexpr int c_sync_idle = 4;
    static constexpr int c_sync_arms = 12;
    static constexpr int c_sync_fingers = 42;

    ~AvatarIK() override;

    // --- Fields (template data unless noted) ---
    HandMode _m_mode = HandMode::Animated;  // code
    NetworkMode networkMode = NetworkMode::Master;
    Engine::Ref<ZorvikAvatar> m_owner;     // wake
    Engine::Ref<AvatarGestures> m_gestures;  // wake
    Engine::Ref<Engine::Animator> m_animator;  // wake
    Engine::Ref<Engine::Transform> m_remote_head_source;
    Engine::Ref<Engine::Transform> m_local_head_target;
    Engine::Ref<Engine::Transform> m_head_target;
    Engine::Ref<Engine::Transform> m_world_spine;
    Engine::Ref<Engine::IKChainSolver> m_spine_chain;
    Engine::Ref<Engine::IKChainSolver> m_neck_chain;
    Engine::Ref<Engine::IKAimSolver> m_chest_hint;
    Engine::Ref<Engine::Transform> m_default_chest_target;
    float m_default_chest_weight = 0;
    float m_tracked_chest_weight = 0.66f;
    float m_target_chest_weight = 0;  // code
    Engine::Ref<Engine::Transform> m_head_IK_targets;
    Engine::Ref<Engine::RotationLimit> m_head_IK_target_limiter;
    std::vector<Engine::Ref<Engine::Transform>> m_chest_pos_list;  // code, gestures
    Engine::Ray m_chest_ray;
    Engine::Ref<LocalPositionLimit> m_chest_limiter;  // wake

    Engine::Ref<Engine::IKLimbSolver> m_l_arm_limb;
    Engine::Ref<Engine::IKChainSolver> m_l_arm_chain;
    Engine::Ref<Engine::IKAimSolver> m_l_wrist_aim;
    Engine::Ref<TrackedController> m_left_controller;
    Engine::Ref<LocalPositionLimit> m_left_arm_limiter;
    Engine::Ref<LocalPositionLimitSphere> m_left_reach_limiter;
    Engine::Vector3 m_left_tracked_pos;
    float m_left_tracked_weight = 0;
    Engine::Ref<Engine::Transform> m_default_left_arm;
    Engine::Ref<Engine::Transform> m_left_arm_target;
    Engine::Vector3 m_left_arm_local_offset;
    Engine::Quaternion m_left_arm_local_rot = Engine::Quaternion::identity;
    Engine::Ref<Engine::Transform> m_left_rotation_source;
    float m_l_arm_default_weight = 1;
    float m_left_arm_weight = 0;
    float m_left_arm_rotation_weight = 1;
    float m_left_total_weight = 1;
    bool m_limit_left_wrist = false;  // not stored
    Engine::Ref<Engine::Transform> m_l_twist_bone;

    Engine::Ref<Engine::IKLimbSolver> m_r_arm_limb;
    Engine::Ref<Engine::IKChainSolver> m_r_arm_chain;
    Engine::Ref<Engine::IKAimSolver> m_r_wrist_aim;
    Engine::Ref<TrackedController> m_right_controller;
    Engine::Ref<LocalPositionLimit> m_right_arm_limiter;
    Engine::Ref<LocalPositionLimitSphere> m_right_reach_limiter;
    Engine::Vector3 m_right_tracked_pos;
    float m_right_tracked_weight = 0;
    Engine::Ref<Engine::Transform> m_default_right_arm;
    Engine::Ref<Engine::Transform> m_right_arm_target;
    Engine::Vector3 m_right_arm_local_offset;
    Engine::Quaternion m_right_arm_local_rot = Engine::Quaternion::identity;
    Engine::Ref<Engine::Transform> m_right_rotation_source;
    float m_r_arm_default_weight = 1;
    float m_right_arm_weight = 0;
    float m_right_arm_rotation_weight = 1;
    float m_right_total_weight = 1;
    bool m_limit_right_wrist = false;  // not stored
    Engine::Ref<Engine::Transform> m_r_twist_bone;

    float m_wrist_size_offset = 0;
    bool m_resync_to_wrists = false;
    std::vector<Engine::Ref<Engine::RotationLimit>> m_spine_limits, m_l_arm_limits, m_r_arm_limits, m_neck_limits,
        m_chest_limits;
    std::vector<Engine::Ref<Engine::Collider>> m_hd_colliders;
    IKCollisionSet m_colliders;
    Engine::Ref<Engine::Transform> m_head;          // wake
    Engine::Ref<Engine::RotationLimit> m_head_limiter;  // wake
    float _m_head_mapping_weight = 1;
    int m_talk_layer_index = -1;  // wake
    bool SyncHeadRotation = true;
    bool _m_hands_active = false;
    bool _m_is_remote = false;
    bool m_non_live_head_tracked = false, m_non_live_playing_back = false;
    bool _m_is_non_live = false;
    Engine::Vector3 m_non_live_rotation;
    bool m_first_frame = true;
    std::vector<IKSolveCallback> m_on_pre_solve, m_on_post_solve;
    std::array<Engine::Vector3, 2> m_wrist_pos{};
    std::array<Engine::Quaternion, 2> m_wrist_rot{Engine::Quaternion::identity, Engine::Quaternion::identity};
    std::array<Engine::Quaternion, 2> m_last_tracked_rot{Engine::Quaternion::identity, Engine::Quaternion::identity};
    float mirrormul = -1;

    // Bend-normal tuning (tracked hands).
    bool m_update_bends = true;
    Engine::Vector2 m_y_normal_range, m_distance_influence, m_twist_influence;
    float m_twist_amount_orig = 0, m_twist_amount_capped = 0, m_dist_lerp = 0, m_twist_lerp = 0, m_dist_mod = 0,
          m_twist_mod = 0;
    float m_dist_lerp_multiplier = 3, m_min_dist_lap = 0.1f;
    Engine::Vector2 m_twist_range;
    Engine::Vector3 m_relative_to_body;
    Engine::Vector2 m_shoulder_influence, m_shoulder_distances;
    float m_height_lerp_mult = 0, m_shoulder_lerp_mult = 0;
    float m_wrist_to_shoulder = 0, m_shoulder_lerp = 0, m_height_based_x_lerp = 0, m_shoulder_mod = 0;
    Engine::Vector2 m_shoulder_z_influence, m_shoulder_z_minmax_dist;
    float m_shoulder_z_lerp = 0, m_shoulder_z_mod = 0;
    float m_local_x_dist = 0, m_local_x_mult = 0;
    float m_offset_based_y_lerp = 0, m_y_mod = 0;
    // Scapula hint tuning (tracked hands).
    float m_scapula_hint_amount = 0;
    Engine::Vector3 m_scapula_mod;
    Engine::Vector2 m_scapula_fwd_dist, m_scapula_fwd_amount;
    float m_scapula_fwd_lerp = 0, m_scapula_fwd_mod = 0;
    Engine::Vector2 m_scapula_offset_dist, m_scapula_offset_amount;
    float m_scapula_offset_lerp = 0, m_scapula_offset_mod = 0;
    Engine::Vector2 m_scapula_y_dist, m_scapula_y_amount;
    float m_scapula_y_lerp = 0, m_scapula_y_mod = 0;
    float m_twist_bone_send_amount = 0.5f;

    // --- Properties ---
    HandMode Mode() const { return _m_mode; }
    void SetMode(HandMode mode);
    float HeadMappingWeight() const { return _m_head_mapping_weight; }
    void SetHeadMappingWeight(float weight);
    bool IKHandsActive() const { return _m_hands_active; }
    void SetIKHandsActive(bool active);
    bool Remote() const { return _m_is_remote; }
    void SetRemote(bool remote);
    bool NonLive() const;
    void SetNonLive(bool nonLive) { _m_is_non_live = nonLive; }
    Engine::Vector3 HeadLocalToRemote() const;
    Engine::Vector3 HeadRemoteToLocal() const { return HeadLocalToRemote() * -1.0f; }

    // The head bone: m_head, or the neck chain's "Head" when the chain came
    // after the wake; null without either.
    Engine::Transform* NeckChainHead();

    // --- Operations ---
    void resetChestAimIKTargets();
    void AddPreSolve(IKSolveCallback callback);
    void RemovePreSolve(const void* key);
    void AddPostSolve(IKSolveCallback callback);
    void RemovePostSolve(const void* key);
    void SetMirroring(bool doMirror) { mirrormul = doMirror ? -1.0f : 1.0f; }
    void updateColliderState(bool active);
    // Fills `list` with the bones pose synchronisation sends (4, 12 or 42),
    // reusing its entries when the count holds; empty in Slave mode.
    void GetNetworkSyncList(std::vector<Engine::Ref<Engine::Transform>>& list);

    // The steps of a frame, in the order the frame runs them (public for the
    // tools that pose an avatar step by step).
    void preIKSolve();
    void masterIKSolve();
    void slaveIKSolve() {}
    void postIKSolve();
    void updateHeadRotation();
    void updateNeckTarget();
    void updateChestAimPosition();
    void updateSpineLimitsBasedOnMode();

    // --- Arms and hands (AvatarIKArms.cpp) ---
    void setHands(TrackedController* left, TrackedController* right);
    void setLeftHand(TrackedController* controller);
    void setRightHand(TrackedController* controller);
    LocalPositionLimitSphere* setupReachLimits(TrackedController* c);
    LocalPositionLimit* setupTrackingLimits(TrackedController* c);
    void setLeftTarget(Engine::Transform* t, float weight, const Engine::Vector3& local_offset,
                       const Engine::Quaternion& local_rot, bool rotation_uses_target);
    void setLeftTarget(Engine::Transform* t, float weight);
    void setRightTarget(Engine::Transform* t, float weight, const Engine::Vector3& local_offset,
                        const Engine::Quaternion& local_rot, bool rotation_uses_target);
    void setRightTarget(Engine::Transform* t, float weight);
    void setLeftRotationWeight(float w) { m_left_arm_rotation_weight = w; }
    void setRightRotationWeight(float w) { m_right_arm_rotation_weight = w; }
    void setLeftIKWeight(float w) { m_left_total_weight = w; }
    void setRightIKWeight(float w) { m_right_total_weight = w; }
    void setLeftAim(Engine::Transform* t, float weight);
    void setRightAim(Engine::Transform* t, float weight);
    Engine::IKChainSolver* getLeftArmIK() const { return m_l_arm_chain.get(); }
    Engine::IKChainSolver* getRightArmIK() const { return m_r_arm_chain.get(); }
    Engine::IKAimSolver* getLeftArmAim() const { return m_l_wrist_aim.get(); }
    Engine::IKAimSolver* getRightArmAim() const { return m_r_wrist_aim.get(); }
    Engine::Vector3 getLastWristPos(IKNode hand) const;
    Engine::Quaternion getLastWristRot(IKNode hand) const;
    void queueHandResync(float wrist_size_offset);
    void toggleHandRotationLimits();

    void reSyncHandTargetsToWrists();
    void syncWristRotation();
    void updateTrackedHandWeights();
    void updateHandTargets();
    void updateDefaultHandState();
    void syncHandRotation();
    void updateScapulaHinting();
    void updateBendNormals();
    void updateTwistBones();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void LateSolve();
    void RunCallbacks(const std::vector<IKSolveCallback>& list);
    void firstFrameInitialize();
    void solveArms();
    Engine::Transform* HeadSource() const;
    Engine::Quaternion NonLiveRotation(const Engine::Transform* source) const;
    Engine::Coroutine frameDelayedHandsCheck();
    void setHand(int side, TrackedController* controller);
    Engine::Transform* eyeTransform() const;

    int m_hook = -1;
    bool m_woken_ok = false;
    std::shared_ptr<void> m_rejig_link;
};

}  // namespace Zorvik
