#pragma once
// Visible breath on an avatar: places its seat's effect objects of the
// current experience (BreathInfo) at the mouth and fires them: a breath at
// random intervals, talk puffs with the voice and, under the sea, shout
// bursts with their sound and the local user's head-turn sloosh.
//
// What it needs of the layers above (the current experience's breath info,
// the open-pane and stub queries, the customisation's head group, the mixer
// and the sound references) comes through sources their owners install.

#include <array>
#include <functional>
#include <string>

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine {
class Transform;
}

namespace Zorvik {

class AvatarAnimation;
class BreathInfo;
class NetBehaviourAvatar;
class ZorvikAvatar;

class BreathingAvatar : public BaseComponent {
public:
    static constexpr int kSeats = 4;
    using Objects = std::array<Engine::Ref<Engine::GameObject>, kSeats>;

    // The experience layer's side, installed while its registry runs.
    struct ExperienceSource {
        // The registry exists and has a current experience.
        std::function<bool()> hasCurrentExperience;
        // The current experience's BreathingEffects (null for none).
        std::function<BreathInfo*()> breathingEffects;
        std::function<bool()> currentExperienceIsStub;
    };
    // The mixer's side, installed while the mixer exists.
    struct MixerSource {
        std::function<float()> headSlooshfadeRate;
        std::function<float()> getSlooshVolume;
        std::function<void(float)> setSlooshVolume;
    };
    static void SetExperienceSource(ExperienceSource source);
    // Whether a UI pane is open (the pane stack installs it).
    static void SetPaneOpenSource(std::function<bool()> source);
    static void SetMixerSource(MixerSource source);
    // Finds a sound reference on an object (none: null) and plays one; the
    // audio layer installs both while its mixer exists.
    static void SetSoundSource(std::function<BaseComponent*(Engine::GameObject&)> find,
                               std::function<void(BaseComponent&)> play);
    // Whether an avatar's customisation component has its head group; the
    // avatar assembly installs it. Without it every avatar counts as headed.
    static void SetHeadGroupSource(std::function<bool(BaseComponent&)> source);

    // --- Fields ---
    Engine::Vector2 delayRange{0, 0};
    const Engine::Vector3 m_positional_track_offset{0, -0.15f, 0};
    Engine::Vector3 slooshNewRot{}, slooshOldRot{}, slooshRot{}, tmpV{};
    std::string BreatheSFX;
    float talkTrigger = 0.5f;
    float shoutTrigger = 0.75f;
    float oldTalkDelay = 0;
    float delay = 0;
    float slooshDelay = 0;
    float slooshVol = 0, slooshReal = 0;
    float currentVol = 0;
    bool isSelf = false;
    bool stopFX = false;
    Objects BreatheGO, TalkGO, ShoutGO;
    // The avatar's tongue bone "tongue3" (template data).
    Engine::Ref<Engine::Transform> TongueGO;
    Engine::Ref<Engine::GameObject> BreatheRotationGO, TalkRotationGO;
    Engine::Ref<Engine::GameObject> BreathingInfoGO;
    std::array<Engine::Ref<BaseComponent>, kSeats> ShoutSFX;
    Engine::Ref<Zorvik::NetBehaviourAvatar> NetBehaviourAvatar;
    Engine::Ref<Zorvik::BreathInfo> BreathInfo;
    Engine::Ref<Zorvik::AvatarAnimation> AvatarAnimation;
    Engine::Ref<ZorvikAvatar> owner;
    float m_fadingRate = 0.91f;
    float m_currentFadeRate = 0;
    float m_appliedVal = 0;
    bool m_overrideTalk = false, m_overrideShout = false;

    void AssignObjects();
    void SetBreathPositions();
    static Engine::Vector3 AddRelativeVector(const Engine::Transform& t, const Engine::Vector3& v);
    void SetOtherPositions();
    void SetDelay();
    void EmitArticBreath(int seat, int count);
    void EmitBreath(const Objects& objects, int seat, int count);
    void SlooshBehaviour();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The seat this frame, or -1 when it cannot index the four seats.
    int Seat() const;
    bool HeadGroupPresent() const;
    bool TrackedLocal() const;
    // Places obj at the mouth (or below the tracked camera), turned by rotation.
    void PlaceAtMouth(Engine::GameObject& obj, const Engine::Ref<Engine::GameObject>& rotation) const;
};

}  // namespace Zorvik
