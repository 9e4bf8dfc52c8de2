// Two apps through the relay: on Ada's side Bea's avatar's eyes turn to
// Ada's head points once Ada's head is in its view, and Ada's own avatar
// never looks at them.

#include <gtest/gtest.h>

#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/ZorvikAvatar.h"
#include "voice/VoiceApps.h"
#include "xr/head/Head.h"

namespace {

using Zorvik::AvatarEyeMovement;
using Zorvik::ObjectOfInterest;
using Zorvik::ZorvikAvatar;

class EyeContactApps : public ZorvikTest::VoiceAppsTest {
protected:
    static ZorvikAvatar* AvatarOn(bool remote) {
        for (ZorvikAvatar* a : Engine::Object::FindObjectsOfType<ZorvikAvatar>())
            if (a->IsRemote() == remote && a->GetNetBehaviourAvatar()) return a;
        return nullptr;
    }
    // One of the local user's look targets (on the head object or a child of it).
    static bool IsHeadPoint(const ObjectOfInterest* o) {
        if (!o || !Zorvik::Head::exists()) return false;
        const Engine::Transform* head = Zorvik::Head::instance()->transform();
        return o->transform() == head || o->transform()->parent() == head;
    }
};

TEST_F(EyeContactApps, TheOtherAvatarLooksAtTheUsersHeadInItsViewTheUsersOwnNever) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    Seconds(1.0);
    int ownLooks = 0;
    int framesInView = 0;
    int framesLookingAtUs = 0;
    Run([&] {
        a->Do([&] {
            ZorvikAvatar* bea = AvatarOn(true);
            ZorvikAvatar* ada = AvatarOn(false);
            AvatarEyeMovement* beaEyes = bea->GetAvatarEyeMovement();
            AvatarEyeMovement* adaEyes = ada->GetAvatarEyeMovement();
            // Ada sits right in front of Bea's face, 1.2 m along its view.
            Engine::Transform* beaHead = beaEyes->HeadTransform.get();
            Zorvik::Head::instance()->transform()->SetPosition(beaHead->position() + beaHead->up() * 1.2f);
            if (IsHeadPoint(adaEyes->Target.get())) ++ownLooks;
            for (const auto& p : adaEyes->PotentialTargets)
                if (IsHeadPoint(p.get())) ++ownLooks;
            if (beaEyes->isActiveAndEnabled()) ++framesInView;
            if (IsHeadPoint(beaEyes->Target.get())) ++framesLookingAtUs;
            return 0;
        });
        return false;
    }, 240);
    EXPECT_GT(framesInView, 200) << "Bea's avatar's eyes run on Ada's side";
    // The first search after Ada came into view finds her, within 1 s.
    EXPECT_GT(framesLookingAtUs, 170);
    EXPECT_EQ(ownLooks, 0);
    // Ada's head right in front of her own avatar's face: still never a target
    // of it, also with its eyes running as while its head is shown (a selfie).
    int ownEyesRunning = 0;
    Run([&] {
        a->Do([&] {
            AvatarEyeMovement* adaEyes = AvatarOn(false)->GetAvatarEyeMovement();
            if (!adaEyes->enabled()) adaEyes->SetEnabled(true);
            ownEyesRunning += adaEyes->isActiveAndEnabled();
            Engine::Transform* adaHead = adaEyes->HeadTransform.get();
            Zorvik::Head::instance()->transform()->SetPosition(adaHead->position() + adaHead->up() * 1.2f);
            if (IsHeadPoint(adaEyes->Target.get())) ++ownLooks;
            for (const auto& p : adaEyes->PotentialTargets)
                if (IsHeadPoint(p.get())) ++ownLooks;
            return 0;
        });
        return false;
    }, 120);
    EXPECT_GT(ownEyesRunning, 100);
    EXPECT_EQ(ownLooks, 0);
    Run([&] {
        a->Do([&] {
            Engine::Transform* beaHead = AvatarOn(true)->GetAvatarEyeMovement()->HeadTransform.get();
            Zorvik::Head::instance()->transform()->SetPosition(beaHead->position() + beaHead->up() * 1.2f);
            return 0;
        });
        return false;
    }, 90);
    // And Bea's avatar's eyes were sent there.
    a->Do([&] {
        AvatarEyeMovement* beaEyes = AvatarOn(true)->GetAvatarEyeMovement();
        ObjectOfInterest* target = beaEyes->Target.get();
        EXPECT_TRUE(IsHeadPoint(target));
        if (target && !beaEyes->lookingAway) {
            EXPECT_LT((beaEyes->HandleLooking->m_target - beaEyes->GetTargetPosition(*target)).magnitude(), 1e-4f);
        }
        return 0;
    });
}

}  // namespace
