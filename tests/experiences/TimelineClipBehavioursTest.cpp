// The scene's timeline clip behaviours on a director of their own: the
// agent control sends its agent once per run even when the clip data comes
// with destinationSet already true (the run's start clears it), and clips
// whose bound object lacks the part they drive do nothing.

#include <gtest/gtest.h>

#include "features/FeatureComponents.h"
#include "platform/animation/NavMeshAgent.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;

TEST(TimelineClipBehaviours, TheAgentIsSentOncePerRunAndClipsWithoutTheirPartDoNothing) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::RegisterFeatureComponents();
    auto asset = Engine::TimelineAsset::FromJson("Walk", R"({"duration": 5, "tracks": [
        {"name": "Agent", "kind": "Playable", "clips": [
            {"start": 0, "end": 5, "behaviour": {"type": "Zorvik.NavMeshAgentControlBehaviour",
                                                 "fields": {"destination": {"ref": "/Spot"}, "destinationSet": true}}}]},
        {"name": "Plain", "kind": "Playable", "clips": [
            {"start": 0, "end": 5, "behaviour": {"type": "Zorvik.TextSwitcherBehaviour", "fields": {"text": "Hi"}}},
            {"start": 0, "end": 5, "behaviour": {"type": "Zorvik.NavMeshAgentControlBehaviour",
                                                 "fields": {"destination": {"ref": "/Spot"}}}}]}]})");
    ASSERT_TRUE(asset);
    Engine::NavMeshAgent* agent = nullptr;
    Engine::PlayableDirector* director = nullptr;
    h.Build([&] {
        GameObject::Create("Spot")->transform()->SetPosition({2, 0, 0});
        agent = GameObject::Create("Walker")->AddComponent<Engine::NavMeshAgent>();
        director = GameObject::Create("Director")->AddComponent<Engine::PlayableDirector>();
        director->playOnAwake = false;
        director->playableAsset = asset;
        director->SetGenericBinding("Agent", agent->gameObject());
        director->SetGenericBinding("Plain", GameObject::Create("Plain"));  // neither text nor agent
    });
    h.StepFrames(1);
    director->Play();
    h.StepFrames(2);
    ASSERT_TRUE(agent->hasPath()) << "the run's start cleared destinationSet";
    EXPECT_EQ(agent->destination(), Engine::Vector3(2, 0, 0));
    agent->ResetPath();
    h.StepFrames(5);
    EXPECT_FALSE(agent->hasPath()) << "sent once per run";
}

}  // namespace
