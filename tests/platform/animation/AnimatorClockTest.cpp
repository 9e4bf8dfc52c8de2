// Animator states advance with the frame clock by their clip's length and
// the animator's speed; particle systems simulate ahead and resume; the
// runtime's local offset moves local time as a time zone would.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <limits>

#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(AnimatorClock, StatesAdvanceByTheirClipsLengthTimesSpeed) {
    ZorvikTest::RuntimeHarness h;
    Engine::Animator* animator = nullptr;
    h.Build([&] {
        animator = Engine::GameObject::Create("Prop")->AddComponent<Engine::Animator>();
        animator->layers = {"Base Layer"};
        animator->states = {"Approach", "Still"};
        animator->clips = {{"Approach", 10.0f}};
    });
    EXPECT_EQ(animator->StateLength(Engine::Animator::StringToHash("Approach")), 10.0f);
    animator->Play("Approach", 0, 0.25f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 10.0f);
    ASSERT_EQ(animator->GetCurrentAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(animator->GetCurrentAnimatorClipInfo(0)[0].name, "Approach");
    h.StepSeconds(1.0);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.35f, 0.003f) << "1 s of 10";
    animator->speed = 0;
    const float held = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    h.StepSeconds(1.0);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, held) << "speed 0 holds the state";
    animator->speed = 2;
    h.StepSeconds(1.0);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, held + 0.2f, 0.004f);
    // A state without a clip has no length and stays where it was put.
    animator->Play("Still", 0, 0.5f);
    h.StepSeconds(1.0);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(0).empty());
}

TEST(AnimatorClock, ParticleSystemsSimulateAheadPausedAndResumeThere) {
    ZorvikTest::RuntimeHarness h;
    Engine::ParticleSystem *parent = nullptr, *child = nullptr;
    h.Build([&] {
        auto* burst = Engine::GameObject::Create("Burst");
        parent = burst->AddComponent<Engine::ParticleSystem>();
        parent->duration = 6;
        child = Engine::GameObject::Create("Sparks", burst->transform())->AddComponent<Engine::ParticleSystem>();
        child->duration = 6;
    });
    parent->Simulate(3.0f, true, true);
    EXPECT_TRUE(parent->isPaused());
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_EQ(parent->time(), 3.0f);
    EXPECT_EQ(child->time(), 3.0f) << "with its children";
    parent->Simulate(1.0f, false, false);
    EXPECT_EQ(parent->time(), 4.0f) << "on from where it was";
    EXPECT_EQ(child->time(), 3.0f);
    parent->Play();
    EXPECT_TRUE(parent->isPlaying());
    EXPECT_EQ(parent->time(), 4.0f) << "a paused system resumes";
    h.StepSeconds(1.0);
    EXPECT_NEAR(parent->time(), 5.0f, 0.02f);
    parent->Play();
    EXPECT_EQ(parent->time(), 0.0f) << "a playing one starts over";
}

TEST(AnimatorClock, TheLocalOffsetMovesLocalTime) {
    ZorvikTest::RuntimeHarness h;
    auto scope = h.Enter();
    const std::tm before = Engine::Time::LocalNow();
    const auto shiftedBefore = Engine::Time::LocalShiftedNow();
    Engine::Time::SetLocalOffset(-3600);
    const std::tm after = Engine::Time::LocalNow();
    EXPECT_EQ((after.tm_hour + 1) % 24, before.tm_hour) << "an hour behind";
    EXPECT_EQ(after.tm_min, before.tm_min);
    EXPECT_NEAR(std::chrono::duration<double>(Engine::Time::LocalShiftedNow() - shiftedBefore).count(), -3600.0, 1.0);
    Engine::Time::SetLocalOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Engine::Time::LocalOffset(), 0.0) << "a non-finite offset is none";
}

}  // namespace
