// Where an avatar's eyes look and how they blink, on the runtime's seeded
// generator: the view cone and its ties, looking ahead without a target,
// blinks in bursts, and which points an avatar may look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "avatar/live/AvatarEyeMovement.h"
#include "avatar/live/ExpObjectsOfInterest.h"
#include "avatar/live/HandleLooking.h"
#include "avatar/live/ObjectOfInterest.h"
#include "avatar/live/ZorvikAvatar.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/math/Quaternion.h"
#include "support/RuntimeHarness.h"
#include "voice/NetBehaviourVoiceComms.h"
#include "voice/NetVoiceTransmit.h"
#include "xr/head/CameraRig.h"
#include "xr/head/Head.h"

namespace {

using Engine::GameObject;
using Engine::Quaternion;
using Engine::Transform;
using Engine::Vector3;
using Zorvik::AvatarEyeMovement;
using Zorvik::ExpObjectsOfInterest;
using Zorvik::HandleLooking;
using Zorvik::ObjectOfInterest;

// An avatar root with its eyes: a head whose up axis is the view (identity:
// world up), two eyes and two lids under it.
struct EyeRig {
    GameObject* root = nullptr;
    AvatarEyeMovement* eyes = nullptr;
    HandleLooking* look = nullptr;
    Transform* head = nullptr;
    Transform* eye = nullptr;
    Transform* other = nullptr;
    Transform* lid = nullptr;
    Transform* otherLid = nullptr;
};

Transform* Child(const char* name, Transform* parent) { return GameObject::Create(name, parent)->transform(); }

EyeRig MakeRig(std::vector<Vector3> lookAways = {}) {
    EyeRig r;
    r.root = GameObject::Create("Avatar");
    r.root->AddComponent<Zorvik::ZorvikAvatar>();
    r.head = Child("Head", r.root->transform());
    r.eye = Child("EyeL", r.head);
    r.other = Child("EyeR", r.head);
    r.lid = Child("LidL", r.head);
    r.otherLid = Child("LidR", r.head);
    r.look = r.eye->gameObject()->AddComponent<HandleLooking>();
    r.look->OtherEye = Engine::Ref<Transform>(r.other);
    r.look->BaseTransform = Engine::Ref<Transform>(r.head);
    r.look->Eyelid = Engine::Ref<Transform>(r.lid);
    r.look->OtherEyelid = Engine::Ref<Transform>(r.otherLid);
    r.eyes = r.root->AddComponent<AvatarEyeMovement>();
    r.eyes->HeadTransform = Engine::Ref<Transform>(r.head);
    r.eyes->HandleLooking = Engine::Ref<HandleLooking>(r.look);
    r.eyes->LookAwayDirections = std::move(lookAways);
    r.eyes->LookAwayRange = Engine::Vector2(1000, 1000);
    r.eyes->LookBackRange = Engine::Vector2(0, 0);
    return r;
}

ExpObjectsOfInterest* MakeRegistry(ZorvikTest::RuntimeHarness& h) {
    auto* reg = GameObject::Create("Interest")->AddComponent<ExpObjectsOfInterest>();
    h.StepFrames(1);  // its start empties the list
    return reg;
}

ObjectOfInterest* Point(const char* name, const Vector3& at) {
    auto* parent = GameObject::Create(name);
    auto* o = GameObject::Create("Point", parent->transform())->AddComponent<ObjectOfInterest>();
    o->transform()->SetPosition(at);
    o->selfAddToList();
    return o;
}

// A point 2 m from the origin whose direction has exactly dot d with world
// up as the eyes compute it: the sideways part is nudged float by float.
Vector3 AtDot(AvatarEyeMovement& eyes, ObjectOfInterest& probe, float d) {
    float x = std::sqrt(1.0f - d * d);
    for (int i = 0; i < 64; ++i) {
        probe.transform()->SetPosition(Vector3(x, d, 0) * 2.0f);
        const float got = eyes.IsTargetWithinView(probe);
        if (got == d) return probe.transform()->position();
        x = std::nextafter(x, got > d ? 2.0f : 0.0f);
    }
    ADD_FAILURE() << "no point at dot " << d;
    return {};
}

TEST(EyeTargets, TheViewConeEndsAboveItsLimitAndTiesKeepTheRegistryOrder) {
    ZorvikTest::RuntimeHarness h;
    EyeRig r = MakeRig();
    ExpObjectsOfInterest* reg = MakeRegistry(h);
    ObjectOfInterest* probe = Point("Probe", {});

    struct Case {
        float dot;
        bool candidate;
    };
    for (const Case c : {Case{0.94f, false}, Case{0.9401f, true}, Case{0.5f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.dot);
        AtDot(*r.eyes, *probe, c.dot);
        r.eyes->FindTarget();
        EXPECT_EQ(r.eyes->Target.get() == probe, c.candidate);
    }

    // Two points the same angle either side of the view: the first listed wins.
    Engine::Object::DestroyImmediate(probe->transform()->parent()->gameObject());
    ObjectOfInterest* a = Point("A", Vector3(0.3f, 2, 0));
    ObjectOfInterest* b = Point("B", Vector3(-0.3f, 2, 0));
    ASSERT_EQ(r.eyes->IsTargetWithinView(*a), r.eyes->IsTargetWithinView(*b));
    r.eyes->FindTarget();
    EXPECT_EQ(r.eyes->Target.get(), a);
    // The winner is not among the other candidates; the loser is.
    ASSERT_EQ(r.eyes->PotentialTargets.size(), 1u);
    EXPECT_EQ(r.eyes->PotentialTargets[0].get(), b);
    std::reverse(reg->Objects.begin(), reg->Objects.end());
    r.eyes->FindTarget();
    EXPECT_EQ(r.eyes->Target.get(), b);

    // The running avatar finds it by itself, and drops it once it leaves the view.
    r.eyes->SetCurrentTarget(nullptr);
    h.StepFrames(1);
    EXPECT_TRUE(r.eyes->hasTarget());
    a->transform()->SetPosition(Vector3(0, 0, 2));
    b->transform()->SetPosition(Vector3(0, 0, -2));
    h.StepFrames(1);
    EXPECT_FALSE(r.eyes->hasTarget());
}

TEST(EyeTargets, WithoutATargetTheEyesGoAheadOfTheBase) {
    // No registry: no search. No look-away directions: look-aways look ahead too.
    ZorvikTest::RuntimeHarness h;
    EyeRig r = MakeRig();
    r.head->SetRotation(Quaternion::Euler(10, 30, 0));
    h.StepFrames(90);
    const Quaternion ahead = Quaternion::Euler(r.head->eulerAngles() + Vector3(7, 2, 12));
    EXPECT_LT(Quaternion::Angle(r.eye->rotation(), ahead), 0.05f);
    EXPECT_LT(Quaternion::Angle(r.other->rotation(), ahead), 0.05f);
    EXPECT_TRUE(r.eyes->lookingForward);

    // A target in view turns both eyes' up axis (their gaze) toward it.
    ExpObjectsOfInterest* reg = MakeRegistry(h);
    (void)reg;
    ObjectOfInterest* p = Point("P", Vector3(0.2f, 3, 0.4f));
    h.StepFrames(120);
    ASSERT_EQ(r.eyes->Target.get(), p);
    EXPECT_FALSE(r.eyes->lookingForward);
    const Vector3 toward = (p->GetPosition() - r.eye->position()).normalized();
    EXPECT_GT(Vector3::Dot(r.eye->up(), toward), 0.9999f);
}

TEST(EyeTargets, ALookAwayTakesOneOfItsDirectionsForItsLengthThenTheEyesComeBack) {
    ZorvikTest::RuntimeHarness h;
    const std::vector<Vector3> directions{{30, 0, 12}, {-30, 0, 12}};
    EyeRig r = MakeRig(directions);
    r.eyes->LookAwayRange = Engine::Vector2(0.5f, 0.5f);
    r.eyes->LookBackRange = Engine::Vector2(0.3f, 0.6f);
    const double frame = ZorvikTest::RuntimeHarness::kFrame;
    std::vector<double> lengths;
    std::vector<Vector3> used;
    double started = -1;
    Vector3 offset{};
    bool wasAway = false;
    for (int i = 1; i <= 60 * 120; ++i) {
        h.StepFrames(1);
        const bool away = r.eyes->lookingAway;
        if (away && started < 0) {
            started = i * frame;
            offset = r.look->m_lookOffset;
            used.push_back(offset);
        }
        if (away) {
            EXPECT_EQ(r.look->m_lookOffset, offset) << "one direction for the whole look-away";
        } else {
            if (started >= 0) lengths.push_back(i * frame - started);
            started = -1;
            // The frame a look-away ends still looks away; the next looks ahead.
            if (!wasAway) {
                EXPECT_EQ(r.look->m_lookOffset, AvatarEyeMovement::kLookForwardOffset);
            }
        }
        wasAway = away;
    }
    // About one roll in four every half second or so.
    ASSERT_GT(lengths.size(), 20u);
    EXPECT_LT(lengths.size(), 110u);
    for (double l : lengths) {
        EXPECT_GE(l, 0.3 - 1.5 * frame);
        EXPECT_LE(l, 0.6 + 1.5 * frame);
    }
    bool first = false, second = false;
    for (const Vector3& u : used) {
        EXPECT_TRUE(u == directions[0] || u == directions[1]);
        first |= u == directions[0];
        second |= u == directions[1];
    }
    EXPECT_TRUE(first && second);
}

TEST(EyeTargets, TakingASelfieMakesTheNextInViewTestUseTheSelfieCameraOnce) {
    ZorvikTest::RuntimeHarness h;
    EyeRig r = MakeRig();
    MakeRegistry(h);
    auto* head = GameObject::Create("Head")->AddComponent<Zorvik::Head>();
    auto* selfie = GameObject::Create("Selfie")->AddComponent<ObjectOfInterest>();
    selfie->transform()->SetPosition(Vector3(0, 2, 0));  // right in the avatar's view
    h.StepFrames(1);
    head->CameraRig = Engine::Ref<Zorvik::CameraRig>(GameObject::Create("Rig")->AddComponent<Zorvik::CameraRig>());
    head->CameraRig->SelfieCam = Engine::Ref<Zorvik::BaseComponent>(selfie);
    // Both listed points are behind the avatar's view.
    ObjectOfInterest* first = Point("First", Vector3(0, -2, 0));
    ObjectOfInterest* second = Point("Second", Vector3(0, -2, 0.1f));
    r.eyes->TakingSelfie = true;
    r.eyes->FindTarget();
    EXPECT_EQ(r.eyes->Target.get(), first) << "judged where the selfie camera is";
    EXPECT_FALSE(r.eyes->TakingSelfie);
    r.eyes->FindTarget();
    EXPECT_FALSE(r.eyes->hasTarget()) << "once";
    (void)second;
}

// A point whose parent object speaks with the given loudness.
struct Speaker {
    ObjectOfInterest* point = nullptr;
    Zorvik::NetVoiceTransmit* voice = nullptr;
};
Speaker MakeSpeaker(const char* name, const Vector3& at, float loudness) {
    Speaker s;
    s.point = Point(name, at);
    GameObject* body = s.point->transform()->parent()->gameObject();
    auto* comms = body->AddComponent<Zorvik::NetBehaviourVoiceComms>();
    s.voice = body->AddComponent<Zorvik::NetVoiceTransmit>();
    s.voice->SetEnabled(false);
    comms->m_transmitter = Engine::Ref<Zorvik::NetVoiceTransmit>(s.voice);
    s.voice->m_loudness = loudness;
    return s;
}

TEST(EyeTargets, ALouderSpeakerInViewPullsTheEyesForTwoSeconds) {
    ZorvikTest::RuntimeHarness h;
    EyeRig r = MakeRig();
    MakeRegistry(h);
    // The target is nearest the centre of the view; the other speaks louder.
    Speaker target = MakeSpeaker("Target", Vector3(0, 3, 0.1f), 2);
    Speaker loud = MakeSpeaker("Loud", Vector3(0.6f, 3, 0), 10);
    const double frame = ZorvikTest::RuntimeHarness::kFrame;
    // Where the eyes were sent, frame by frame, for 5.5 s.
    std::vector<ObjectOfInterest*> sentTo;
    for (int i = 0; i < 330; ++i) {
        h.StepFrames(1);
        ASSERT_EQ(r.eyes->Target.get(), target.point);
        const Vector3 sent = r.look->m_target;
        sentTo.push_back(sent == loud.point->GetPosition() ? loud.point
                         : sent == target.point->GetPosition() ? target.point
                                                                : nullptr);
        // Quiet from 3.5 s on: the decision at about 3 s still pulls, the next does not.
        if (i == 210) loud.voice->m_loudness = 1;
    }
    auto firstAt = [&](ObjectOfInterest* who, std::size_t from) {
        for (std::size_t i = from; i < sentTo.size(); ++i)
            if (sentTo[i] == who) return i;
        return sentTo.size();
    };
    // First the target; the first noise decision after 1 s pulls to the louder one.
    EXPECT_EQ(sentTo[1], target.point);
    const std::size_t pulled = firstAt(loud.point, 0);
    EXPECT_NEAR(pulled * frame, 1.0, 2.5 * frame);
    // Held 2 s, re-decided (still louder) and held again; then, quieter, back
    // to the target at the next decision.
    const std::size_t back = firstAt(target.point, pulled);
    EXPECT_NEAR((back - pulled) * frame, 4.0, 3.5 * frame);
    for (std::size_t i = pulled; i < back; ++i) EXPECT_EQ(sentTo[i], loud.point) << i;
    // Without a louder voice the next decision comes 1 s later and finds none.
    for (std::size_t i = back; i < sentTo.size(); ++i) EXPECT_EQ(sentTo[i], target.point) << i;
    EXPECT_EQ(r.eyes->noiseTarget.get(), nullptr);
}

// The times blinks start, over a minute, from a fresh runtime.
std::vector<double> BlinkStarts() {
    ZorvikTest::RuntimeHarness h;
    EyeRig r = MakeRig();
    std::vector<double> starts;
    float lastTime = 0;
    bool closedSeen = false;
    for (int frame = 1; frame <= 60 * 60; ++frame) {
        h.StepFrames(1);
        if (r.look->blinkTime > lastTime) starts.push_back(frame * ZorvikTest::RuntimeHarness::kFrame);
        lastTime = r.look->blinkTime;
        // The lid shuts to -45 degrees during a blink and opens again.
        const float z = r.lid->localEulerAngles().z;
        if (std::fabs(z - 315.0f) < 12.0f) closedSeen = true;
    }
    EXPECT_TRUE(closedSeen);
    return starts;
}

TEST(EyeBlinks, FirstAfterOneSecondThenBurstsReplayedFromTheSeed) {
    const std::vector<double> starts = BlinkStarts();
    ASSERT_GE(starts.size(), 10u);
    const double frame = ZorvikTest::RuntimeHarness::kFrame;
    // The first frame the driver sees has no elapsed time; then the first whose
    // countdown of 1 s has run below zero.
    EXPECT_NEAR(starts[0], 1.0, 2.5 * frame);
    int repeatsInARow = 0;
    int shortGaps = 0;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const double gap = starts[i] - starts[i - 1];
        const bool isShort = gap >= 0.2 - frame && gap <= 0.5 + frame;
        const bool isLong = gap >= 3.1 - frame && gap <= 6.1 + frame;
        EXPECT_TRUE(isShort || isLong) << "gap " << gap << " before blink " << i;
        repeatsInARow = isShort ? repeatsInARow + 1 : 0;
        shortGaps += isShort;
        // With two as the repeat limit a burst repeats its blink at most once.
        EXPECT_LE(repeatsInARow, 1);
    }
    EXPECT_GT(shortGaps, 0);
    // The same seed, the same blinks.
    EXPECT_EQ(BlinkStarts(), starts);
}

TEST(EyeTargets, OnlyOtherAvatarsLookAtTheLocalUsersHeadPointsAndNoneAtTheirOwn) {
    ZorvikTest::RuntimeHarness h;
    auto* headObject = GameObject::Create("Head");
    headObject->AddComponent<Zorvik::Head>();
    ExpObjectsOfInterest* reg = MakeRegistry(h);
    (void)reg;
    // The local user's look target on the head, straight above both avatars' heads.
    auto* headPoint = headObject->AddComponent<ObjectOfInterest>();
    headObject->transform()->SetPosition(Vector3(0, 5, 0));
    headPoint->selfAddToList();

    EyeRig local = MakeRig();
    EyeRig remote = MakeRig();
    // Remote: its root's network behaviour is not the local one.
    auto* net = remote.root->AddComponent<Zorvik::NetBehaviourAvatar>();
    remote.root->GetComponent<Zorvik::ZorvikAvatar>()->m_net_behaviour_avatar =
        Engine::Ref<Zorvik::NetBehaviourAvatar>(net);
    // Each avatar's own point, right in its view.
    auto* own = GameObject::Create("Own", local.head)->AddComponent<ObjectOfInterest>();
    own->transform()->SetLocalPosition(Vector3(0, 1, 0));
    own->selfAddToList();
    h.StepFrames(2);
    ASSERT_FALSE(local.root->GetComponent<Zorvik::ZorvikAvatar>()->IsRemote());
    ASSERT_TRUE(remote.root->GetComponent<Zorvik::ZorvikAvatar>()->IsRemote());
    EXPECT_EQ(remote.eyes->Target.get(), headPoint) << "a remote avatar looks at the user";
    EXPECT_NE(local.eyes->Target.get(), headPoint);
    EXPECT_NE(local.eyes->Target.get(), own) << "an avatar's own points are not for its eyes";
}

}  // namespace
