#pragma once
// The avatar animator's layers and parameters: the talk layer that opens the
// mouth with the voice's loudness, the seated pose ("SittingType": crossed
// legs, floating feet), the body-shape blend ("ThinFat"), and the local
// user's own look targets on the head (points the other avatars' eyes may
// look at), placed anew for every view mode.
//
// The customisation (a higher layer) installs where the crossed-legs flag
// and the body size are read, on its wake; the experience registry installs
// whether the current place lets feet float.

#include <functional>
#include <vector>

#include "avatar/live/ZorvikAvatar.h"
#include "foundation/BaseComponent.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Ref.h"

namespace Zorvik {

class AvatarIK;
class ObjectOfInterest;
struct ViewModeChanged;

class AvatarAnimation : public BaseComponent {
public:
    static constexpr const char* c_animation_talk_layer = "Talk";
    static constexpr const char* c_full_body_layer_name = "GesturesFullBody";
    static constexpr const char* c_default_layer_name = "Gestures";
    static constexpr const char* c_hands_only_layer_name = "GesturesHands";
    static constexpr const char* c_default_layer_state = "Default_State";
    static constexpr const char* c_param_sitting_type_name = "SittingType";
    static constexpr const char* c_param_thin_fat_name = "ThinFat";
    static constexpr const char* c_param_gestue_speed_name = "DynamicGestureSpeed";
    static constexpr const char* kSittingType = c_param_sitting_type_name;
    static constexpr const char* kThinFat = c_param_thin_fat_name;

    // Looked up once, on wake (-1: the animator has no such layer).
    int TalkLayerIndex = -1;
    int GestureFullLayerIndex = -1;
    int GestureDefaultLayerIndex = -1;
    int GestureHandsOnlyLayerIndex = -1;
    int ParamSittingTypeHash = 0;
    int ParamThinFatHash = 0;
    int ParamGestureSpeedHash = 0;

    float m_talk_layer_current = 0;
    float m_talk_layer_desired = 0;
    float TalkLoudness = 0;
    // The local user's look targets on the head; empty on other avatars.
    std::vector<Engine::Ref<ObjectOfInterest>> m_on_avatar_ooi;
    Engine::Ref<ZorvikAvatar> m_avatar;
    // The avatar's animator (template data; else the avatar root's, else one below).
    Engine::Ref<Engine::Animator> m_animator;

    // Whether the current experience lets feet float; the experience layer
    // installs it while it runs an experience. Unset: feet on the ground.
    static void SetFloatingFeetSource(std::function<bool()> source);
    static bool FloatingFeet();

    // The customisation's crossed-legs flag and body size (thin 0 to fat 1),
    // installed by its owner; removing only takes away what that owner set.
    void SetClothesSource(const void* owner, std::function<bool()> crossLegs, std::function<float()> bodySize);
    void RemoveClothesSource(const void* owner);

    // Target talk weight: 0 up to loudness 8, rising linearly to 1 at 20.
    void SetLoudness(float loudness);
    static float TalkWeightFor(float loudness);
    // Sets and applies a talk weight at once (developer tools).
    void _talkLayerOverride(float weight);
    float TalkLayerTarget() const { return m_talk_layer_desired; }
    float TalkLayerCurrent() const { return m_talk_layer_current; }

    // "SittingType" = (2 with floating feet, else 0) + (1 with crossed legs).
    void updateCrossedLegs();
    // "ThinFat" = the body size; the IK then resyncs the hands to it.
    void updateThinFatInfo();

    void createLocalStereoObjectOfInterest();
    void createLocalMonoObjectsOfInterest();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Animator* animator() const { return m_animator.get(); }
    // Replaces the local user's look targets for the current view mode.
    void SetUpLookTargets();
    void DestroyLookTargets();
    void AddLookTarget(Engine::GameObject* obj, const Engine::Vector3& offset);
    void OnViewModeChanged(const void* sender, ViewModeChanged& e);
    void OnPostLoadExperience(const void* sender, ExperienceCatalogue::Loaded& e);
    // A pooled avatar starts once but may be the local user's in one session
    // and someone else's in the next: its look targets follow.
    void OnLocalAvatarChanged(const void* sender, ZorvikAvatar::LocalAvatarChanged& e);

    std::function<bool()> m_crossLegs;
    std::function<float()> m_bodySize;
    const void* m_clothesOwner = nullptr;
    bool m_listening = false;
    bool m_followsLocalAvatar = false;
};

}  // namespace Zorvik
