// Two apps through the relay with voice: a gesture played by one member
// plays on the other's copy of that avatar from the replicated index, and
// the shield choice raises the copy's shield on the other side.

#include <gtest/gtest.h>

#include "avatar/live/AvatarGestures.h"
#include "avatar/live/AvatarIK.h"
#include "avatar/live/PersonalShield.h"
#include "avatar/live/ZorvikAvatar.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "voice/VoiceApps.h"

namespace {

using Zorvik::AvatarGestures;
using Zorvik::ZorvikAvatar;

class GestureApps : public ZorvikTest::VoiceAppsTest {
protected:
    // The avatar definitions of this fixture never finish, so nothing rezzes
    // in: do what the rez-in does for every avatar on both apps.
    void RezInAll() {
        for (ZorvikTest::SessionApp* app : all)
            app->Do([&] {
                for (ZorvikAvatar* av : Engine::Object::FindObjectsOfType<ZorvikAvatar>()) av->onRezIn();
                return 0;
            });
    }
    static ZorvikAvatar* AvatarOn(bool remote) {
        for (ZorvikAvatar* a : Engine::Object::FindObjectsOfType<ZorvikAvatar>())
            if (a->IsRemote() == remote && a->GetNetBehaviourAvatar()) return a;
        return nullptr;
    }
    static AvatarGestures* GesturesOn(bool remote) {
        ZorvikAvatar* a = AvatarOn(remote);
        return a ? dynamic_cast<AvatarGestures*>(a->GetAvatarGestures()) : nullptr;
    }
    static Zorvik::PersonalShield* ShieldOn(bool remote) {
        ZorvikAvatar* a = AvatarOn(remote);
        return a ? dynamic_cast<Zorvik::PersonalShield*>(a->GetPersonalShield()) : nullptr;
    }
};

TEST_F(GestureApps, APlainGesturePlaysOnTheOtherSideAndReturnsToTheDefaultState) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    Seconds(1.0);
    RezInAll();
    Seconds(0.5);
    Speak(ZorvikTest::GatedTone(4.0, 0.0, 1));  // field updates ride on voice packets
    a->Do([&] {
        GesturesOn(false)->playGesture(3);
        return 0;
    });
    bool played = false;
    Run([&] {
        played = b->Do([&] {
            AvatarGestures* g = GesturesOn(true);
            return g && g->IsPlayingAnyGesture() && g->m_current_gesture_index == 3;
        });
        return played;
    }, 300);
    ASSERT_TRUE(played) << "the copy plays gesture 3";
    const int layer = b->Do([&] { return GesturesOn(true)->m_gestures_default_layer_index; });
    bool back = false;
    Run([&] {
        back = b->Do([&] { return !GesturesOn(true)->IsPlayingAnyGesture(); });
        return back;
    }, 600);
    ASSERT_TRUE(back);
    EXPECT_EQ(b->Do([&] { return AvatarOn(true)->GetAnimator()->GetCurrentAnimatorStateInfo(layer).stateHash; }),
              Engine::Animator::StringToHash("Default_State"));
}

TEST_F(GestureApps, TheShieldChoiceRaisesTheCopysShield) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    Seconds(1.0);
    RezInAll();
    Seconds(0.5);
    Speak(ZorvikTest::GatedTone(4.0, 0.0, 1));  // field updates ride on voice packets
    a->Do([&] {
        ShieldOn(false)->SetPreference(Zorvik::PersonalShield::Preference::Everyone);
        return 0;
    });
    bool up = false;
    Run([&] {
        up = b->Do([&] {
            Zorvik::PersonalShield* s = ShieldOn(true);
            return s && s->personalShield.get() && s->personalShield->enabled;
        });
        return up;
    }, 300);
    EXPECT_TRUE(up);
    // The owner's own shield is left as authored on its own client.
    EXPECT_FALSE(a->Do([&] {
        Zorvik::PersonalShield* s = ShieldOn(false);
        return s->GetComponent<Engine::BoxCollider>()->enabled;
    }));
}

}  // namespace
