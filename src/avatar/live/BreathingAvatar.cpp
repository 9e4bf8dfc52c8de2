/*
 * Drives one avatar's breath, talk and shout effects frame by frame, and the sloosh volume for the
 * local user. Start finds the avatar's network behaviour and animation; the effect objects come
 * later, when Update sees the reseating flag and calls AssignObjects. From then on Update places
 * the seat's objects at the mouth first and fires them afterwards, with two countdowns, delay for
 * breaths and oldTalkDelay for puffs. Whatever belongs to other layers is reached through one set
 * of sources per runtime, which all avatars share.
 */
#include "avatar/live/BreathingAvatar.h"

#include <algorithm>
#include <cmath>

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/BreathInfo.h"
#include "avatar/live/ZorvikAvatar.h"
#include "foundation/DelayStartExt.h"
#include "foundation/DetectedDevice.h"
#include "net/objects/NetIdentity.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

ZORVIK_REGISTER_COMPONENT(Zorvik::BreathingAvatar, "Zorvik.BreathingAvatar",
                          Engine::Field("delayRange", &Zorvik::BreathingAvatar::delayRange),
                          Engine::Field("BreatheSFX", &Zorvik::BreathingAvatar::BreatheSFX),
                          Engine::Field("TongueGO", &Zorvik::BreathingAvatar::TongueGO),
                          Engine::Field("BreathingInfoGO", &Zorvik::BreathingAvatar::BreathingInfoGO),
                          Engine::Field("m_fadingRate", &Zorvik::BreathingAvatar::m_fadingRate),
                          Engine::Field("m_overrideTalk", &Zorvik::BreathingAvatar::m_overrideTalk),
                          Engine::Field("m_overrideShout", &Zorvik::BreathingAvatar::m_overrideShout));

namespace Zorvik {

namespace {

// Any of these functions may be empty while its owner isn't running, so each use tests it first
// and a new use must do the same.
struct Sources {
    BreathingAvatar::ExperienceSource experience;
    std::function<bool()> paneOpen;
    BreathingAvatar::MixerSource mixer;
    std::function<BaseComponent*(Engine::GameObject&)> findSound;
    std::function<void(BaseComponent&)> playSound;
    std::function<bool(BaseComponent&)> headGroup;
};

Sources& Current() { return Engine::Runtime::Get().Service<Sources>(); }

// The object's own particle system wins over one further down. The result is null when there is
// neither, and callers then skip the emission.
Engine::ParticleSystem* ParticlesOf(Engine::GameObject& obj) {
    if (auto* ps = obj.GetComponent<Engine::ParticleSystem>()) return ps;
    return obj.GetComponentInChildren<Engine::ParticleSystem>(true);
}

Engine::Vector3 EulerSum(const Engine::Vector3& a, const Engine::Vector3& b) { return a + b; }

}  // namespace

// Each setter replaces the earlier source for all avatars of the runtime; installing an empty one
// takes it away again.
void BreathingAvatar::SetExperienceSource(ExperienceSource source) { Current().experience = std::move(source); }
void BreathingAvatar::SetPaneOpenSource(std::function<bool()> source) { Current().paneOpen = std::move(source); }
void BreathingAvatar::SetMixerSource(MixerSource source) { Current().mixer = std::move(source); }
void BreathingAvatar::SetSoundSource(std::function<BaseComponent*(Engine::GameObject&)> find,
                                     std::function<void(BaseComponent&)> play) {
    Current().findSound = std::move(find);
    Current().playSound = std::move(play);
}
void BreathingAvatar::SetHeadGroupSource(std::function<bool(BaseComponent&)> source) {
    Current().headGroup = std::move(source);
}

void BreathingAvatar::Awake() { DelayStartExt::DelayStartForSceneLoad(this); }

void BreathingAvatar::Start() {
    // Without a ZorvikAvatar on the same object the references stay empty and Update ends at its
    // first test.
    owner = Engine::Ref<ZorvikAvatar>(gameObject()->GetComponent<ZorvikAvatar>());
    if (owner) {
        NetBehaviourAvatar = owner->m_net_behaviour_avatar;
        AvatarAnimation = owner->m_anim;
    }
    BreatheGO = {};
    TalkGO = {};
    ShoutGO = {};
    ShoutSFX = {};
    oldTalkDelay = 0;
    // Both ends at zero mean unset. Left that way, SetDelay would draw 0 each time and a breath
    // would fire on every frame in which time passes.
    if (delayRange.x == 0 && delayRange.y == 0) delayRange = Engine::Vector2(2.0f, 4.5f);
    slooshDelay = 1;
}

void BreathingAvatar::AssignObjects() {
    Sources& s = Current();
    // With no current experience the earlier BreathInfo is kept and the slots are filled from it
    // again; with one, it is replaced, possibly by nothing.
    if (s.experience.hasCurrentExperience && s.experience.hasCurrentExperience())
        BreathInfo = Engine::Ref<Zorvik::BreathInfo>(s.experience.breathingEffects ? s.experience.breathingEffects()
                                                                                   : nullptr);
    if (!BreathInfo) return;
    Zorvik::BreathInfo& info = *BreathInfo;
    // Only the breath list must cover all four seats. Talk and shout lists may be shorter, and the
    // seats beyond their end get empty slots.
    if (info.m_breath.size() >= kSeats) {
        for (int i = 0; i < kSeats; ++i) {
            const auto seat = static_cast<std::size_t>(i);
            BreatheGO[seat] = info.m_breath[seat];
            TalkGO[seat] = seat < info.m_talk.size() ? info.m_talk[seat] : Engine::Ref<Engine::GameObject>();
            ShoutGO[seat] = seat < info.m_shout.size() ? info.m_shout[seat] : Engine::Ref<Engine::GameObject>();
            ShoutSFX[seat] = {};
            // The shout sound is looked up on the seat's talk object, not on its shout object.
            if (Engine::GameObject* talk = TalkGO[seat].get(); talk && s.findSound)
                ShoutSFX[seat] = Engine::Ref<BaseComponent>(s.findSound(*talk));
        }
        BreatheRotationGO = info.m_breathRotation;
        TalkRotationGO = info.m_talkRotation;
    } else {
        Engine::Debug::LogWarning("BreathingAvatar  The experience's breath list has fewer than 4 entries - there will be "
                                  "no breath effects.");
    }
    SetDelay();
    if (!TongueGO) Engine::Debug::LogError("BreathingAvatar  Avatar 'tongue3' not linked - Breathing effects will be borked.");
}

void BreathingAvatar::SetDelay() { delay = Engine::Random::Range(delayRange.x, delayRange.y); }

// The components of v are forward, up and right, in that order. The tracking offset (0, -0.15, 0)
// therefore lands 0.15 below t, measured along t's own up axis.
Engine::Vector3 BreathingAvatar::AddRelativeVector(const Engine::Transform& t, const Engine::Vector3& v) {
    return t.position() + t.forward() * v.x + t.up() * v.y + t.right() * v.z;
}

// Depends on isSelf, which Update sets before it places anything.
bool BreathingAvatar::TrackedLocal() const {
    return isSelf && (DetectedDevice::SupportsPositionalTracking || DetectedDevice::isEditor);
}

// Where the camera or the tongue it needs is absent, the object stays where it was.
void BreathingAvatar::PlaceAtMouth(Engine::GameObject& obj, const Engine::Ref<Engine::GameObject>& rotation) const {
    Engine::Transform* t = obj.transform();
    if (TrackedLocal()) {
        if (!Head::exists()) return;
        Engine::Transform* cam = Head::instance()->ActiveCameraTransform();
        if (!cam) return;
        t->SetPosition(AddRelativeVector(*cam, m_positional_track_offset));
        t->SetRotation(cam->rotation());
        return;
    }
    Engine::Transform* tongue = TongueGO.get();
    if (!tongue) return;
    t->SetPosition(tongue->position());
    Engine::Vector3 euler = tongue->eulerAngles();
    // Angles are added axis by axis, so a tongue yaw of 90 and a rotation yaw of 30 give 120. In
    // AR the local angles count, which leaves out any turn of the rotation object's parents.
    if (Engine::GameObject* rot = rotation.get())
        euler = EulerSum(euler, ZorvikDynamicReality::isAR() ? rot->transform()->localEulerAngles()
                                                              : rot->transform()->eulerAngles());
    t->SetEulerAngles(euler);
}

void BreathingAvatar::SetBreathPositions() {
    const int seat = Seat();
    if (seat < 0) return;
    if (Engine::GameObject* breath = BreatheGO[static_cast<std::size_t>(seat)].get()) PlaceAtMouth(*breath, BreatheRotationGO);
}

// The shout object copies the talk object's place, so a seat without a talk object has its shout
// object left unplaced.
void BreathingAvatar::SetOtherPositions() {
    const int seat = Seat();
    if (seat < 0) return;
    const auto i = static_cast<std::size_t>(seat);
    Engine::GameObject* talk = TalkGO[i].get();
    if (!talk) return;
    PlaceAtMouth(*talk, TalkRotationGO);
    if (Engine::GameObject* shout = ShoutGO[i].get())
        shout->transform()->SetPositionAndRotation(talk->transform()->position(), talk->transform()->rotation());
}

// The count matters only under the sea; the arctic effect is restarted as a whole and ignores it.
void BreathingAvatar::EmitArticBreath(int seat, int count) {
    if (seat < 0 || seat >= kSeats || !BreathInfo) return;
    Engine::GameObject* breath = BreatheGO[static_cast<std::size_t>(seat)].get();
    if (!breath) return;
    if (BreathInfo->BreathingType == BreathInfo::BreathTypes::UnderSea) {
        breath->SetActive(true);
        if (Engine::ParticleSystem* ps = ParticlesOf(*breath)) ps->Emit(count);
    } else {
        // Off and on again restarts the effect.
        breath->SetActive(false);
        breath->SetActive(true);
    }
}

void BreathingAvatar::EmitBreath(const Objects& objects, int seat, int count) {
    if (seat < 0 || seat >= kSeats) return;
    Engine::GameObject* obj = objects[static_cast<std::size_t>(seat)].get();
    if (!obj) return;
    obj->SetActive(true);
    if (Engine::ParticleSystem* ps = ParticlesOf(*obj)) ps->Emit(count);
}

// Turns the head's yaw change into a mixer volume, in three steps: a peak that decays, a smoothed
// value that follows it, and a mapping to the volume.
void BreathingAvatar::SlooshBehaviour() {
    const int seat = Seat();
    if (seat < 0) return;
    Engine::GameObject* breath = BreatheGO[static_cast<std::size_t>(seat)].get();
    const MixerSource& mixer = Current().mixer;
    if (!breath || !mixer.setSlooshVolume) return;
    slooshOldRot = slooshNewRot;
    // The breath object stands in for the head, so SetBreathPositions must have turned it this
    // frame before the call.
    slooshNewRot = breath->transform()->eulerAngles();
    slooshRot = slooshNewRot - slooshOldRot;
    // A difference of 3 between two yaw readings gives 60; 5 or more gives the top value of 100.
    const float a = std::min(std::fabs(slooshRot.y), 5.0f) * 20.0f;
    if (mixer.headSlooshfadeRate) {
        const float rate = mixer.headSlooshfadeRate();
        if (rate != m_fadingRate) m_fadingRate = rate;
    }
    // A stronger turn takes over at once, a weaker one lets the peak fade: at a rate of 0.91, 100
    // falls to 91, then 82.81. The applied value then closes a tenth of the gap per call.
    m_currentFadeRate = std::max(a, m_currentFadeRate * m_fadingRate);
    m_appliedVal += (m_currentFadeRate - m_appliedVal) * 0.1f;
    // Maps 0 to -20, 25 to -10 and 100 to 20.
    float v = (m_appliedVal - 25.0f) / 2.5f - 10.0f;
    const float current = mixer.getSlooshVolume ? mixer.getSlooshVolume() : -1.0f;
    // Gives the quiet end two thresholds, provided the getter returns what was set last. The
    // volume drops to the lower curve once the applied value is down to 2.5 (-19 above) and
    // returns only when it passes 41 (41 - 60 = -19). A reading of -1 means there is none.
    if (current != -1.0f && current <= -19.0f) v = m_appliedVal - 60.0f;
    mixer.setSlooshVolume(v);
}

int BreathingAvatar::Seat() const {
    const Zorvik::NetBehaviourAvatar* net = NetBehaviourAvatar.get();
    if (!net) return -1;
    // Seats come from member records and move requests: only 0..3 index the slots.
    const int seat = net->m_mySeatingIndex;
    return seat >= 0 && seat < kSeats ? seat : -1;
}

bool BreathingAvatar::HeadGroupPresent() const {
    const auto& source = Current().headGroup;
    if (!source) return true;
    // Once a source is installed, an avatar without an owner or customisation counts as headless
    // and Update leaves it alone.
    BaseComponent* clothes = owner ? owner->GetChangeClothes() : nullptr;
    return clothes && source(*clothes);
}

void BreathingAvatar::Update() {
    Zorvik::NetBehaviourAvatar* net = NetBehaviourAvatar.get();
    if (!net || !HeadGroupPresent()) return;
    // The flag is used up here, after the head group test, so a reseating that comes before the
    // head is there waits for it.
    if (net->reseating) {
        net->reseating = false;
        AssignObjects();
    }
    const NetIdentity* identity = gameObject()->GetComponentInParent<NetIdentity>(true);
    // An avatar with no NetIdentity above it is taken for the local user's.
    isSelf = !identity || identity->m_owner == NetOwner::Local;
    const Sources& s = Current();
    if (isSelf) {
        const bool paused = (s.paneOpen && s.paneOpen()) ||
                            (s.experience.currentExperienceIsStub && s.experience.currentExperienceIsStub());
        // Only the local avatar pauses, and not in AR. Both countdowns stand still meanwhile and
        // go on from the same value.
        if (paused && !ZorvikDynamicReality::isAR()) {
            stopFX = true;
            return;
        }
        stopFX = false;
    } else {
        stopFX = false;
    }
    const int seat = Seat();
    if (!BreathInfo || seat < 0) return;
    // Without the mouth there is nowhere to put the effects.
    if (!TongueGO && !TrackedLocal()) return;
    const auto i = static_cast<std::size_t>(seat);
    const float dt = static_cast<float>(Engine::Time::deltaTime());
    const bool underSea = BreathInfo->BreathingType == BreathInfo::BreathTypes::UnderSea;
    if (BreatheGO[i]) {
        SetBreathPositions();
        delay -= dt;
        if (delay < 0) {
            SetDelay();
            EmitArticBreath(seat, 3);
        }
        if (isSelf && underSea && s.mixer.setSlooshVolume) {
            if (s.mixer.headSlooshfadeRate) m_fadingRate = s.mixer.headSlooshfadeRate();
            SlooshBehaviour();
        }
    }
    const float loudness = AvatarAnimation ? AvatarAnimation->TalkLoudness : 0.0f;
    currentVol = loudness;
    // Comes before the delay test so that the talk and shout objects keep following the mouth
    // while no new puff is allowed.
    if (TalkGO[i]) SetOtherPositions();
    // The frame that uses up the delay still returns. With a delay of 0.1 and frames of 0.04 the
    // value goes 0.06, 0.02, -0.02, and the fourth frame can fire again.
    if (oldTalkDelay > 0) {
        oldTalkDelay -= dt;
        return;
    }
    if (!BreathInfo) return;
    const Zorvik::BreathInfo& info = *BreathInfo;
    // The arctic has talk puffs only, and neither the shouts nor the override flags below apply.
    // The layer weight ends at 1, so TalkTrigger has to lie below that here.
    if (!underSea) {
        if (AvatarAnimation && AvatarAnimation->m_talk_layer_desired > info.TalkTrigger) {
            EmitBreath(TalkGO, seat, 1);
            oldTalkDelay = info.TalkDelay;
        }
        return;
    }
    if (loudness > info.TalkTrigger || m_overrideTalk) {
        EmitBreath(TalkGO, seat, 1);
        oldTalkDelay = info.TalkDelay;
    }
    // Tested apart from talk: a loudness of 35 against triggers of 20 and 30 fires both in one
    // frame, and the talk delay then holds back both. A shout alone starts no delay.
    if (loudness > info.ShoutTrigger || m_overrideShout) {
        EmitBreath(ShoutGO, seat, 1);
        if (BaseComponent* sound = ShoutSFX[i].get(); sound && s.playSound) s.playSound(*sound);
    }
}

}  // namespace Zorvik
