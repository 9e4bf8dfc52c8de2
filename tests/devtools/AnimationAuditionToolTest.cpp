/*
 * Builds animators inside a runtime harness and drives the audition tool through collecting,
 * playing and stopping them. MakeAnimator gives an object its clips and, on request, the sync
 * component that makes the tool pick it up. The tool keeps two parallel lists, so the number given
 * to PlayAnimation and StopAnimation is a position in the list that CollectAnimators filled, and
 * collecting has to come first.
 */
#include "devtools/AnimationAuditionTool.h"

#include <gtest/gtest.h>

#include "experiences/AnimationSync.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"

namespace {

Engine::Animator* MakeAnimator(const char* name, bool synced, std::vector<std::string> clips) {
    auto* go = Engine::GameObject::Create(name);
    auto* anim = go->AddComponent<Engine::Animator>();
    anim->layers = {"Base Layer"};
    for (const auto& clip : clips) {
        // The same name goes in as a clip and as a state, which is what lets PlayAnimation and the
        // state hash find a clip by its name.
        anim->clips.push_back({clip, 2});
        anim->states.push_back(clip);
    }
    if (synced) go->AddComponent<Zorvik::AnimationSync>();
    return anim;
}

TEST(AnimationAuditionTool, CollectsTheSynchronisedAnimatorsWithTheirClipNames) {
    ZorvikTest::RuntimeHarness h;
    MakeAnimator("Heli", true, {"Approach", "Land"});
    MakeAnimator("Loose", false, {"Idle"});
    MakeAnimator("Door", true, {"Open"});
    auto* tool = Engine::GameObject::Create("Tool")->AddComponent<Zorvik::AnimationAuditionTool>();
    h.StepFrames(1);

    tool->CollectAnimators();
    // Three animators exist, but "Loose" has no sync component, so two are collected, in the order
    // they were created.
    ASSERT_EQ(tool->listOfAnimators.size(), 2u);
    EXPECT_EQ(tool->listOfAnimators[0]->gameObject()->name(), "Heli");
    ASSERT_EQ(tool->listOfListOfAnimationNames.size(), 2u);
    EXPECT_EQ(tool->listOfListOfAnimationNames[0].listOfAnimationNames, (std::vector<std::string>{"Approach", "Land"}));
    EXPECT_EQ(tool->listOfListOfAnimationNames[1].listOfAnimationNames, (std::vector<std::string>{"Open"}));

    // Without ClearLists a second call lists each one twice.
    tool->CollectAnimators();
    // The second pass appends after the first, 2 + 2 = 4, so position 2 is "Heli" again and
    // positions 0 and 1 keep their meaning.
    ASSERT_EQ(tool->listOfAnimators.size(), 4u);
    EXPECT_EQ(tool->listOfAnimators[2]->gameObject()->name(), "Heli");
    tool->ClearLists();
    EXPECT_TRUE(tool->listOfAnimators.empty());
    EXPECT_TRUE(tool->listOfListOfAnimationNames.empty());
}

TEST(AnimationAuditionTool, PlaysAndStopsOneAnimatorAndSwitchesTheSyncsOff) {
    ZorvikTest::RuntimeHarness h;
    Engine::Animator* heli = MakeAnimator("Heli", true, {"Approach", "Land"});
    auto* tool = Engine::GameObject::Create("Tool")->AddComponent<Zorvik::AnimationAuditionTool>();
    h.StepFrames(1);
    tool->CollectAnimators();

    // The argument reads the other way round from the component's state: true disables the syncs,
    // false enables them again.
    tool->ToggleAnimationSyncControl(true);
    EXPECT_FALSE(heli->GetComponent<Zorvik::AnimationSync>()->enabled());
    tool->PlayAnimation(0, "Land");
    EXPECT_EQ(heli->GetCurrentAnimatorStateInfo(0).stateHash, Engine::Animator::StringToHash("Land"));
    EXPECT_EQ(heli->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    EXPECT_EQ(heli->speed, 1);
    EXPECT_EQ(tool->currentlyAnimatedObject.get(), heli->gameObject());
    h.StepSeconds(1);
    EXPECT_GT(heli->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);

    tool->StopAnimation(0);
    EXPECT_FALSE(tool->currentlyAnimatedObject);
    // Stopping freezes the animator where it is instead of rewinding it, so the position is
    // compared exactly after another half second.
    const float held = heli->GetCurrentAnimatorStateInfo(0).normalizedTime;
    h.StepSeconds(0.5);
    EXPECT_EQ(heli->GetCurrentAnimatorStateInfo(0).normalizedTime, held);

    tool->ToggleAnimationSyncControl(false);
    EXPECT_TRUE(heli->GetComponent<Zorvik::AnimationSync>()->enabled());
    tool->PlayAnimation(5, "Land");  // no such animator
    h.ExpectLogged("AnimationAuditionTool: no animator number 5", Engine::LogType::Error);
}

}  // namespace
