// Animator states started by name on a layer, and particle systems that play
// for their duration.

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(Animator, PlayStartsAKnownStateOnALayerFromItsStartAndRefusesUnknownOnes) {
    ZorvikTest::RuntimeHarness h;
    auto* animator = Engine::GameObject::Create("Figure")->AddComponent<Engine::Animator>();
    animator->layers = {"Base", "Cheer"};
    animator->states = {"Idle", "Wave"};
    const int wave = Engine::Animator::StringToHash("Wave");
    EXPECT_EQ(wave, Engine::Animator::StringToHash(std::string("Wa") + "ve"));
    EXPECT_NE(wave, Engine::Animator::StringToHash("Idle"));
    animator->Play("Wave", 1, 0.5f);
    animator->Play(wave, 1, 0.0f);
    auto state = animator->GetCurrentAnimatorStateInfo(1);
    EXPECT_EQ(state.stateHash, wave);
    EXPECT_EQ(state.normalizedTime, 0.0f);
    EXPECT_EQ(state.starts, 2) << "a state already playing starts again";
    animator->Play("Idle");
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).stateHash, Engine::Animator::StringToHash("Idle")) << "-1 is the base layer";
    h.ClearLog();
    animator->Play("Dance", 1);
    h.ExpectLogged("Animator.Play: State could not be found", Engine::LogType::Warning);
    animator->Play("Wave", 5);
    h.ExpectLogged("Invalid Layer Index '5'", Engine::LogType::Warning);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).starts, 2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(5).starts, 0);
}

TEST(ParticleSystem, PlayRunsForTheDurationOrLoopsAndStopEndsIt) {
    ZorvikTest::RuntimeHarness h;
    Engine::ParticleSystem *once = nullptr, *looped = nullptr, *awake = nullptr;
    h.Build([&] {
        once = Engine::GameObject::Create("Sparks")->AddComponent<Engine::ParticleSystem>();
        once->duration = 1.0f;
        looped = Engine::GameObject::Create("Smoke")->AddComponent<Engine::ParticleSystem>();
        looped->duration = 1.0f;
        looped->loop = true;
        awake = Engine::GameObject::Create("Embers")->AddComponent<Engine::ParticleSystem>();
        awake->playOnAwake = true;
    });
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_FALSE(once->isPlaying());
    once->Play();
    looped->Play();
    h.StepSeconds(0.5);
    EXPECT_TRUE(once->isPlaying());
    once->Play();
    EXPECT_EQ(once->time(), 0.0f) << "from the beginning again";
    EXPECT_EQ(once->playCount(), 2);
    h.StepSeconds(1.1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 1.0f);
    looped->Stop();
    h.StepFrames(1);
    EXPECT_FALSE(looped->isPlaying());
}

TEST(ParticleSystem, EmitCountsBurstsAndReactivationRestartsAPlayOnAwakeEffect) {
    ZorvikTest::RuntimeHarness h;
    Engine::ParticleSystem *breath = nullptr, *puff = nullptr;
    h.Build([&] {
        breath = Engine::GameObject::Create("Breath")->AddComponent<Engine::ParticleSystem>();
        breath->playOnAwake = true;
        puff = Engine::GameObject::Create("Puff")->AddComponent<Engine::ParticleSystem>();
    });
    ASSERT_EQ(breath->playCount(), 1) << "the first enable does not start it twice";
    puff->Emit(3);
    puff->Emit(1);
    puff->Emit(-2);
    EXPECT_EQ(puff->emitCount(), 4) << "a burst needs no playing effect; a negative count adds none";
    EXPECT_FALSE(puff->isPlaying());
    h.StepSeconds(0.5);
    // Off: stopped. On again: from the beginning.
    breath->gameObject()->SetActive(false);
    EXPECT_FALSE(breath->isPlaying());
    breath->gameObject()->SetActive(true);
    EXPECT_TRUE(breath->isPlaying());
    EXPECT_EQ(breath->time(), 0.0f);
    EXPECT_EQ(breath->playCount(), 2);
    // Without play-on-awake, activation leaves it stopped.
    puff->gameObject()->SetActive(false);
    puff->gameObject()->SetActive(true);
    EXPECT_FALSE(puff->isPlaying());
    EXPECT_EQ(puff->playCount(), 0);
}

}  // namespace
