// Two apps through the relay with voice: Ada speaks, and her avatar on Bea's
// side opens its mouth with the loudness Bea's receiver hears (the peak of
// the 29 frames before), then closes it after she stops. Both see the
// avatars' points of interest and the local user's own head points.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "avatar/live/AvatarAnimation.h"
#include "avatar/live/ExpObjectsOfInterest.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/ZorvikAvatar.h"
#include "platform/animation/Animator.h"
#include "voice/VoiceApps.h"

namespace {

using Zorvik::AvatarAnimation;
using Zorvik::ZorvikAvatar;

class TalkingApps : public ZorvikTest::VoiceAppsTest {
protected:
    // The avatar on this app that is someone else's, or this app's own.
    static ZorvikAvatar* AvatarOn(bool remote) {
        for (ZorvikAvatar* a : Engine::Object::FindObjectsOfType<ZorvikAvatar>())
            if (a->IsRemote() == remote && a->GetNetBehaviourAvatar()) return a;
        return nullptr;
    }
    static float TalkWeight(ZorvikAvatar* a) {
        AvatarAnimation* anim = a->GetAvatarAnimation();
        return a->GetAnimator()->GetLayerWeight(anim->TalkLayerIndex);
    }
};

TEST_F(TalkingApps, AdasAvatarOnBeasSideOpensItsMouthWithTheLoudnessHeardAndClosesItAfter) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    Seconds(1.0);
    EXPECT_EQ(b->Do([&] { return TalkWeight(AvatarOn(true)); }), 0.0f) << "silent before";

    Speak(ZorvikTest::GatedTone(2.0, 0.0, 1));
    // Frame by frame on Bea: what her receiver hears of Ada and what Ada's avatar's mouth is given.
    std::vector<float> heard, given, weight;
    Run([&] {
        b->Do([&] {
            ZorvikAvatar* ada = AvatarOn(true);
            heard.push_back(Receiver()->Loudness());
            given.push_back(ada->GetAvatarAnimation()->TalkLoudness);
            weight.push_back(TalkWeight(ada));
            return 0;
        });
        return false;
    }, 150);
    // One reading before the first frame, then one after each.
    ASSERT_EQ(heard.size(), 151u);
    const float loudest = *std::max_element(heard.begin(), heard.end());
    ASSERT_GT(loudest, 10.0f) << "Bea hears Ada";
    for (std::size_t n = 30; n < heard.size(); ++n) {
        const float peak = std::max(0.0f, *std::max_element(heard.begin() + static_cast<long>(n - 29), heard.begin() + static_cast<long>(n)));
        ASSERT_NEAR(given[n], peak, peak * 0.01f + 1e-4f) << "frame " << n;
    }
    // Loudness above 20 for over a second: the mouth opened fully.
    EXPECT_EQ(*std::max_element(weight.begin(), weight.end()), 1.0f) << "loudest " << loudest;
    // Ada's own avatar talks with her transmitter's loudness.
    EXPECT_GT(a->Do([&] { return AvatarOn(false)->GetAvatarAnimation()->TalkLoudness; }), 8.0f);

    // After the tone, the history and the one-second fade the mouth is shut.
    Seconds(3.5);
    EXPECT_EQ(b->Do([&] { return TalkWeight(AvatarOn(true)); }), 0.0f);
    EXPECT_EQ(b->Do([&] { return AvatarOn(true)->GetAvatarAnimation()->TalkLoudness; }), 0.0f);
}

TEST_F(TalkingApps, EachAppListsTheOtherAvatarsPointsAndItsOwnHeadPoints) {
    ASSERT_NO_FATAL_FAILURE(SetUpSession(16000));
    for (ZorvikTest::SessionApp* app : all) {
        app->Do([&] {
            auto* registry = Zorvik::ExpObjectsOfInterest::instance();
            auto listed = [&](const Zorvik::ObjectOfInterest* o) {
                return std::any_of(registry->Objects.begin(), registry->Objects.end(), [o](const auto& r) { return r.get() == o; });
            };
            ZorvikAvatar* other = AvatarOn(true);
            const auto points = other->gameObject()->GetComponentsInChildren<Zorvik::ObjectOfInterest>();
            EXPECT_EQ(points.size(), 3u) << app->name;
            for (auto* p : points) EXPECT_TRUE(listed(p)) << app->name << " " << p->gameObject()->name();
            // No stereo display: the magic-window point below the head.
            auto* head = Zorvik::Head::instance();
            const auto own = head->gameObject()->GetComponents<Zorvik::ObjectOfInterest>();
            EXPECT_EQ(own.size(), 1u) << app->name;
            for (auto* p : own) {
                EXPECT_TRUE(listed(p)) << app->name;
                EXPECT_EQ(p->Offset, Engine::Vector3(0, -0.3f, 0));
            }
            return 0;
        });
    }
}

}  // namespace
