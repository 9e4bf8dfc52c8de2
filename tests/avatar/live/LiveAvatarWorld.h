#pragma once
// One runtime with the camera rig, the registry of objects of interest and
// one avatar from the app's templates, stepped on the simulated clock. The
// avatar's voice behaviour carries a transmitter whose loudness the test
// sets, as the microphone would (the transmitter waits for onboarding, so
// nothing else touches it).

#include <vector>

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/AvatarReceive.h"
#include "avatar/live/ExpObjectsOfInterest.h"
#include "avatar/live/ObjectOfInterest.h"
#include "LiveAvatarFixture.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Instantiate.h"
#include "support/RuntimeHarness.h"
#include "support/XRScript.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/ZorvikDynamicReality.h"
#include "xr/head/Head.h"

namespace LiveAvatarTest {

inline void SetStereo(bool stereo) {
    using Reality = Zorvik::ZorvikDynamicReality::Reality;
    const Reality r = stereo ? Reality::Virtual : Reality::MagicWindow;
    Zorvik::ZorvikDynamicReality::SetCurrentReality(r);
    Zorvik::ZorvikDynamicReality::SetTargetReality(r);
    ZorvikTest::SetStereo(stereo);
}

struct World {
    ZorvikTest::RuntimeHarness h;
    Zorvik::Head* head = nullptr;
    Zorvik::ExpObjectsOfInterest* registry = nullptr;
    Avatar a;
    Zorvik::AvatarAnimation* anim = nullptr;
    Zorvik::AvatarReceive* receive = nullptr;
    Zorvik::NetVoiceTransmit* voice = nullptr;
    Engine::Animator* animator = nullptr;

    enum class Kind { Local, Remote };
    explicit World(Kind kind = Kind::Local, bool stereo = true) {
        SetStereo(stereo);
        Engine::Instantiate(Tmpl("ZorvikGoogleVR"));
        head = Zorvik::Head::instance();
        registry = Engine::Instantiate(Tmpl("System/ExpObjectsOfInterest"))->GetComponent<Zorvik::ExpObjectsOfInterest>();
        a = MakeAvatar(kind == Kind::Remote ? Zorvik::NetOwner::Remote : Zorvik::NetOwner::Local);
        if (kind == Kind::Local)
            Zorvik::NetBehaviourAvatar::SetLocalInstance(a.go->GetComponent<Zorvik::NetBehaviourAvatar>());
        anim = a.root->GetAvatarAnimation();
        receive = dynamic_cast<Zorvik::AvatarReceive*>(a.root->GetAvatarReceive());
        animator = a.root->GetAnimator();
        auto* comms = dynamic_cast<Zorvik::NetBehaviourVoiceComms*>(a.root->GetNetBehaviourVoiceComms());
        voice = a.go->AddComponent<Zorvik::NetVoiceTransmit>();
        comms->m_transmitter = Engine::Ref<Zorvik::NetVoiceTransmit>(voice);
        h.StepFrames(1);
    }

    void Say(float loudness) { voice->m_loudness = loudness; }
    float Talk() const { return animator->GetLayerWeight(anim->TalkLayerIndex); }

    // The objects of interest on the head's object (the local user's look targets).
    std::vector<Zorvik::ObjectOfInterest*> HeadPoints() const {
        return head->gameObject()->GetComponentsInChildren<Zorvik::ObjectOfInterest>(true);
    }
};

}  // namespace LiveAvatarTest
