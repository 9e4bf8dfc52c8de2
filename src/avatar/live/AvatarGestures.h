/*
 * Holds the authored data, runtime state and entry points of an avatar's gestures, and the tables
 * that let the field codec read that data. A gesture names an animation, a layer, fade times and
 * IK targets; a dynamic one adds its own fade-in and fade-out animations. The playing state and
 * the current dynamic gesture are kept separately, so each can be asked for on its own. AvatarIK
 * reads the mode, the dynamic gesture and the finger bones to choose which bones to replicate, and
 * it sets the mode on remote copies.
 */
#pragma once
// An avatar's gestures: short animations on the gesture layers (plain),
// IK-steered ones such as pointing (dynamic), and finger poses for tracked
// hands. The local avatar decides what plays; its gesture index and its
// pointing position are synchronised fields, and every remote copy replays
// the index itself (a pointing arm arrives with the pose).
//
// The replicated index: -1 none; 0..G-1 plain gesture n; G..G+D-1 dynamic
// gesture n-G (a remote copy always plays dynamic gesture 0 with its own
// targets); in Tracked mode the packed pair of finger pose indices
// (left & 0xFF) + 65536 * (right & 0xFF). Any peer can set it: indices
// outside the lists are ignored.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FieldCodec.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "xr/tracking/IKNode.h"

namespace Engine {
class Animator;
}

namespace Zorvik {

class AvatarAnimation;
class AvatarIK;
class DynamicGestureTarget;
class LocalPositionLimit;
class ZorvikAvatar;

class AvatarGestures : public BaseComponent {
public:
    // AvatarIK's sync list depends on this: TrackedFingers adds the arms and all finger bones. In
    // the other two modes the arms are sent only while the hands are tracked or a dynamic gesture
    // runs.
    enum class Mode : int { Animated = 0, Tracked = 1, TrackedFingers = 2 };
    enum class Layer : int { Default = 0, HandsOnly = 1, FullBody = 2, FullBody_NoHead = 3 };
    // Every value but Default counts as playing, so IsPlayingAnyGesture stays true through
    // FadingOut as well.
    enum class State : int { Default = 0, FadingIn = 1, Playing = 2, DynamicFinishCall = 3, FadingOut = 4 };
    enum class IKChain : int {
        None = 0, Spine = 1, Chest = 2, Neck = 3, LeftArm = 4, LeftArmAim = 5, RightArm = 6, RightArmAim = 7
    };

    // One IK goal of a gesture: which chain to steer, towards which transform, and how strongly. A
    // default-constructed target has no chain and an m_IK_weight of 0.
    struct GestureIKTarget {
        IKChain m_chain = IKChain::None;
        // Absent from the record table below, so loading authored data leaves it empty; targets
        // built in code pass it to a constructor.
        Engine::Ref<Engine::Transform> m_IK_target;
        float m_IK_weight = 0;
        float m_total_IK_weight = 1;
        float m_arm_rotation_weight = 1;
        Engine::Vector3 m_arm_local_offset{0, 0, 0};
        bool m_rotation_from_target = true;
        Engine::Vector3 m_arm_local_rotation{0, 0, 0};
        // Authored targets name their transform by its path below the
        // avatar's root; the wake finds it.
        std::string m_IK_target_path;

        GestureIKTarget() = default;
        // Leaves the rotation members at their defaults: rotation taken from the target, rotation
        // weight 1 and no local rotation.
        GestureIKTarget(IKChain chain, Engine::Transform* target, float weight, float total_weight = 1,
                        Engine::Vector3 offset = Engine::Vector3(0, 0, 0))
            : m_chain(chain), m_IK_target(target), m_IK_weight(weight), m_total_IK_weight(total_weight),
              m_arm_local_offset(offset) {}
        // Sets everything except m_IK_target_path, which stays empty because the transform is
        // given directly.
        GestureIKTarget(IKChain chain, Engine::Transform* target, float weight, float total_weight,
                        Engine::Vector3 offset, float rotation_weight, Engine::Vector3 rotation,
                        bool rotation_from_target)
            : m_chain(chain), m_IK_target(target), m_IK_weight(weight), m_total_IK_weight(total_weight),
              m_arm_rotation_weight(rotation_weight), m_arm_local_offset(offset),
              m_rotation_from_target(rotation_from_target), m_arm_local_rotation(rotation) {}
    };

    struct Gesture {
        bool m_has_first_person = false;
        Layer m_layer = Layer::Default;
        std::string m_animation_name;
        // Not a record member: authored data carries only the name, so the hash has to be derived
        // from it before use.
        std::int32_t m_animation_hash = 0;
        float m_fade_in_time = 0;
        float m_fade_out_time = 0;
        std::vector<GestureIKTarget> m_ik_targets;
        bool m_share_ik_targets = false;
        std::vector<GestureIKTarget> m_fp_ik_targets;

        // Sets the layer's weight to 1 and starts the state from its start.
        void Play(Engine::Animator* animator, const AvatarIK* ik, int layer);
    };

    // Adds separate animations for the way in and the way out. Gesture has no virtual functions,
    // so code holding a Gesture reference sees only the base part.
    struct DynamicGesture : Gesture {
        std::string m_name;  // label for the tools
        std::string m_fade_in_animation_name;
        // Derived at run time from the name above, as is m_fade_out_hash; neither is in the record
        // table.
        std::int32_t m_fade_in_hash = 0;
        bool m_layer_fade_out = false;
        bool m_sync_anim_fade_out_to_time = false;
        std::string m_fade_out_animation_name;
        std::int32_t m_fade_out_hash = 0;

        // Whether the caller waits for the animation started.
        bool fadeIn(Engine::Animator* animator, const AvatarIK* ik, int layer);
        bool fadeOut(Engine::Animator* animator, const AvatarIK* ik, int layer);
    };

    struct TrackedFingerState {
        float m_bend = 0;
        Engine::Quaternion m_bone_1, m_bone_2, m_bone_3;
    };
    // One authored hand pose: a bend and three bone rotations for each finger, found by its index
    // or by m_name.
    struct TrackedGesture {
        TrackedFingerState m_index, m_middle, m_pinky, m_ring, m_thumb;
        std::string m_name;
        const std::string& getName() const { return m_name; }
    };
    // The pose a hand shows and the one it moves to; a null pointer with index -1 stands for none.
    // The pointers own nothing, so a vector holding the poses must not grow or be reordered while
    // they are set.
    struct TrackedGestureState {
        const TrackedGesture* m_current = nullptr;
        std::int32_t m_current_index = -1;
        const TrackedGesture* m_next = nullptr;
        std::int32_t m_next_index = -1;
        float m_lerp = 0;
    };
    // Finger bones of one hand, each from the knuckle outwards.
    struct Hand {
        // AvatarIK::GetNetworkSyncList sends these as thumb, index, middle, ring, pinky, which is
        // not the order declared here. Two hands of five fingers with three bones make 30 entries.
        std::array<Engine::Ref<Engine::Transform>, 3> m_index, m_middle, m_pinky, m_ring, m_thumb;
    };

    // This and the layer names below must match the layers of the animator controller, since a
    // layer is found by its name.
    static constexpr const char* c_animation_talk_layer = "Talk";
    static constexpr const char* c_full_body_layer_name = "GesturesFullBody";
    static constexpr const char* c_default_layer_name = "Gestures";
    static constexpr const char* c_hands_only_layer_name = "GesturesHands";
    static constexpr const char* c_default_layer_state = "Default_State";
    static constexpr const char* c_dynamic_anim_speed_float = "DynamicGestureSpeed";
    static constexpr const char* c_default_tracked_gesture = "Relaxed";
    // Left is 0 and right is 1, matching the two-element arrays m_tracked_states and m_hands.
    static constexpr int c_left_hand = 0;
    static constexpr int c_right_hand = 1;
    static constexpr float c_mode_switch_delay_s = 0.33f;
    // Seconds a finished dynamic gesture holds FadingOut before the next may start.
    static constexpr float c_dynamic_tail_s = 0.5f;

    // --- Fields (template data unless noted) ---
    std::int32_t m_gesture_index = -1;  // for the tools
    // Read it through GesturesMode(). AvatarIK::SetIKHandsActive switches it between Tracked and
    // Animated, but only on remote copies.
    Mode _m_gestures_mode = Mode::Animated;
    State m_state = State::Default;
    Engine::Ref<ZorvikAvatar> m_avatar;
    Engine::Ref<Engine::Animator> m_animator;    // wake
    Engine::Ref<AvatarIK> m_avatar_ik;            // wake
    Engine::Ref<AvatarAnimation> m_animation;     // wake
    std::vector<Gesture> m_gestures;
    // Replicated from the owner by the avatar's synchronised fields.
    std::int32_t m_current_gesture_index = -1;
    // Starts at -1 like m_current_gesture_index, so a fresh avatar shows no change of index to act
    // on.
    std::int32_t m_last_frame_gesture_index = -1;
    // Seconds still to wait; GestureDelayActive() is true while this is above zero.
    float m_gesture_switch_delay_time = 0;
    Engine::Vector3 m_dynamic_position{0, 0, 0};  // replicated, buffered
    Engine::Ref<Engine::Transform> m_dynamic_remote_target;
    std::deque<std::int32_t> m_gesture_queue;
    // Do not add, remove or reorder entries while a dynamic gesture runs:
    // m_current_dynamic_gesture points at an element, and a reallocation would leave it dangling.
    std::vector<DynamicGesture> m_dynamic_gestures;
    // Points into m_dynamic_gestures (not owning) while one runs.
    std::shared_ptr<DynamicGesture> m_current_dynamic_gesture;
    // Each stays -1 until its layer has been found, so check for a negative index before using one
    // with the animator.
    int m_talk_layer_index = -1, m_gestures_full_body_layer_index = -1, m_gestures_default_layer_index = -1,
        m_gestures_hands_layer_index = -1;
    std::vector<TrackedGesture> m_tracked_gestures;
    std::array<TrackedGestureState, 2> m_tracked_states;
    // Public because AvatarIK walks both hands to build the list of replicated bones. A bone that
    // was not found stays an empty reference and still takes its slot there.
    std::array<Hand, 2> m_hands;
    Engine::Ref<DynamicGestureTarget> m_current_dynamic_target;
    Engine::Ref<Engine::Transform> m_local_point_target;
    Engine::Ref<LocalPositionLimit> m_position_limiter;

    // Shared by all avatars: the hashes depend only on constant names, so one computation serves
    // every instance.
    static bool s_got_static_hashes;
    static int s_default_state_hash;
    static int s_dynamic_anim_float_hash;

    Mode GesturesMode() const { return _m_gestures_mode; }
    void SetGesturesMode(Mode mode);
    bool IsPlayingAnyGesture() const { return m_state != State::Default; }
    // Independent of m_state: this asks whether a dynamic gesture is held, while
    // IsPlayingAnyGesture also covers plain ones. AvatarIK uses it to send the arm bones while
    // such a gesture steers them.
    bool IsPlayingDynamicGesture() const { return m_current_dynamic_gesture != nullptr; }
    bool GestureDelayActive() const { return m_gesture_switch_delay_time > 0; }

    void playGesture(int n);
    void queueGesture(int n);
    // The extra targets are optional; null means that the gesture runs with its authored ones
    // alone.
    void playDynamicGesture(int n, const std::vector<GestureIKTarget>* additional = nullptr);
    void finishDynamicGesture();
    void DemoHandPoint(Engine::GameObject* target);
    void setNextTrackedGesture(IKNode hand, int index);
    void setNextTrackedGesture(IKNode hand, const std::string& name);
    int getTrackedGestureFor(IKNode hand) const;
    std::int32_t getTrackedGestureState() const;
    void overrideTrackedGestureState(std::int32_t packed);
    void getFingers();

    // Left 3 and right 5 give 3 + 65536 * 5 = 327683; an index of -1 is stored as 255. Left 3 and
    // right 0 give 3, the same number as plain gesture 3, so a packed value can only be read
    // correctly when the mode is known.
    static std::int32_t PackTrackedPair(int left, int right);
    static void UnpackTrackedPair(std::int32_t packed, int& left, int& right);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    bool IsRemote() const;
    bool IsLocalAvatar() const;
    float TalkLayerCurrent() const;
    void SetTalkWeight(float w);
    void SetLayerWeight(int layer, float w);
    void SetHeadMapping(float w);
    void PlayDefaultState(int layer);
    // length_out may be null, for callers that need only the remaining time.
    float StateRemaining(int layer, float* length_out = nullptr) const;
    bool StatePlayedThrough(int layer) const;

    void getStaticHashes();
    void findAuthoredTargets();
    void updateDefaultGestures();
    void updateGestureDelayTimer();
    void handleRemoteGesture();
    void updateHand(int h);
    bool isFirstPerson(const Gesture& g) const;
    int getGestureLayer(const Gesture& g) const;
    const std::vector<GestureIKTarget>& getIKTargets(const Gesture& g) const;
    void setIKTargets(const std::vector<GestureIKTarget>& targets);
    void setIKTargetWeights(const std::vector<GestureIKTarget>& targets, float lambda);
    void clearIKTargets(const std::vector<GestureIKTarget>& targets);
    void setIKLimits(const std::vector<GestureIKTarget>& targets, bool on);
    void setIKRotationLimitWeights(const std::set<IKChain>& chains, float w);
    Engine::Coroutine gestureLifetimeTask(int n);
    // Takes the extra targets by value because the coroutine outlives the call that starts it; a
    // reference to the caller's vector could dangle after the first suspension.
    Engine::Coroutine dynamicGestureLifetimeTask(int n, std::vector<GestureIKTarget> additional);
};

}  // namespace Zorvik

// Authored gesture data. Records hold no object references, so an
// authored IK target names its transform by path (m_IK_target_path).
template <>
struct Engine::FieldRecord<Zorvik::AvatarGestures::GestureIKTarget> {
    using O = Zorvik::AvatarGestures::GestureIKTarget;
    // Each string is the member's name in the data and is written out separately, so renaming the
    // C++ member does not by itself change the data's key.
    static constexpr auto members = std::tuple{
        RecordMember{"m_chain", &O::m_chain}, RecordMember{"m_IK_weight", &O::m_IK_weight},
        RecordMember{"m_total_IK_weight", &O::m_total_IK_weight},
        RecordMember{"m_arm_rotation_weight", &O::m_arm_rotation_weight},
        RecordMember{"m_arm_local_offset", &O::m_arm_local_offset},
        RecordMember{"m_rotation_from_target", &O::m_rotation_from_target},
        RecordMember{"m_arm_local_rotation", &O::m_arm_local_rotation},
        RecordMember{"m_IK_target_path", &O::m_IK_target_path}};
};

// Must follow the GestureIKTarget record, because the two target vectors use it; a specialisation
// has to be declared before anything would instantiate it.
template <>
struct Engine::FieldRecord<Zorvik::AvatarGestures::Gesture> {
    using O = Zorvik::AvatarGestures::Gesture;
    static constexpr auto members = std::tuple{
        RecordMember{"m_has_first_person", &O::m_has_first_person}, RecordMember{"m_layer", &O::m_layer},
        RecordMember{"m_animation_name", &O::m_animation_name}, RecordMember{"m_fade_in_time", &O::m_fade_in_time},
        RecordMember{"m_fade_out_time", &O::m_fade_out_time}, RecordMember{"m_ik_targets", &O::m_ik_targets},
        RecordMember{"m_share_ik_targets", &O::m_share_ik_targets},
        RecordMember{"m_fp_ik_targets", &O::m_fp_ik_targets}};
};

template <>
struct Engine::FieldRecord<Zorvik::AvatarGestures::DynamicGesture> {
    using O = Zorvik::AvatarGestures::DynamicGesture;
    // The inherited members spell out their template arguments because &O::m_layer has the type
    // Layer Gesture::*, so deduction would pick Gesture as the owner. Naming O converts the
    // pointer and gives all entries the same owner. Members declared in DynamicGesture itself
    // deduce correctly. A member added to Gesture has to be added here too, since this table does
    // not include the base's.
    static constexpr auto members = std::tuple{
        RecordMember<O, bool>{"m_has_first_person", &O::m_has_first_person},
        RecordMember<O, Zorvik::AvatarGestures::Layer>{"m_layer", &O::m_layer},
        RecordMember<O, std::string>{"m_animation_name", &O::m_animation_name},
        RecordMember<O, float>{"m_fade_in_time", &O::m_fade_in_time},
        RecordMember<O, float>{"m_fade_out_time", &O::m_fade_out_time},
        RecordMember<O, std::vector<Zorvik::AvatarGestures::GestureIKTarget>>{"m_ik_targets", &O::m_ik_targets},
        RecordMember<O, bool>{"m_share_ik_targets", &O::m_share_ik_targets},
        RecordMember<O, std::vector<Zorvik::AvatarGestures::GestureIKTarget>>{"m_fp_ik_targets", &O::m_fp_ik_targets},
        RecordMember{"m_name", &O::m_name},
        RecordMember{"m_fade_in_animation_name", &O::m_fade_in_animation_name},
        RecordMember{"m_layer_fade_out", &O::m_layer_fade_out},
        RecordMember{"m_sync_anim_fade_out_to_time", &O::m_sync_anim_fade_out_to_time},
        RecordMember{"m_fade_out_animation_name", &O::m_fade_out_animation_name}};
};

// Declared before the TrackedGesture record, which contains five of these.
template <>
struct Engine::FieldRecord<Zorvik::AvatarGestures::TrackedFingerState> {
    using O = Zorvik::AvatarGestures::TrackedFingerState;
    static constexpr auto members = std::tuple{RecordMember{"m_bend", &O::m_bend}, RecordMember{"m_bone_1", &O::m_bone_1},
                                               RecordMember{"m_bone_2", &O::m_bone_2},
                                               RecordMember{"m_bone_3", &O::m_bone_3}};
};

template <>
struct Engine::FieldRecord<Zorvik::AvatarGestures::TrackedGesture> {
    using O = Zorvik::AvatarGestures::TrackedGesture;
    // m_name is stored with the pose because setNextTrackedGesture can also select one by name.
    static constexpr auto members =
        std::tuple{RecordMember{"m_index", &O::m_index}, RecordMember{"m_middle", &O::m_middle},
                   RecordMember{"m_pinky", &O::m_pinky},  RecordMember{"m_ring", &O::m_ring},
                   RecordMember{"m_thumb", &O::m_thumb},  RecordMember{"m_name", &O::m_name}};
};
