/*
 * Walks one agent along the x axis in stepped game time and checks its position against speed,
 * stopping distance, a refused destination and the stop flag. The stages build on each other, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/animation/NavMeshAgent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

TEST(NavMeshAgent, WalksStraightAtItsSpeedStopsShortByTheStoppingDistanceAndRefusesNonFinitePoints) {
    ZorvikTest::RuntimeHarness h;
    auto* agent = Engine::GameObject::Create("Walker")->AddComponent<Engine::NavMeshAgent>();
    agent->speed = 2;
    agent->stoppingDistance = 1;
    h.StepFrames(1);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    ASSERT_TRUE(agent->SetDestination({4, 0, 0}));
    // Half a second at speed 2 covers 1 of the 4 units.
    h.StepSeconds(0.5, 0.05);
    EXPECT_NEAR(agent->transform()->position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(agent->remainingDistance(), 3.0f, 1e-4f);
    // Three more seconds would cover 6 units, but a stopping distance of 1 ends the walk at x = 3.
    h.StepSeconds(3.0, 0.05);
    EXPECT_NEAR(agent->transform()->position().x, 3.0f, 1e-4f) << "not past the stopping distance";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The refused point must leave the earlier destination in force.
    EXPECT_FALSE(agent->SetDestination({nan, 0, 0}));
    EXPECT_EQ(agent->destination(), Engine::Vector3(4, 0, 0));
    // Unstopped, the agent would move 2 units towards -4 in the second that follows.
    agent->isStopped = true;
    agent->SetDestination({-4, 0, 0});
    h.StepSeconds(1.0, 0.05);
    EXPECT_NEAR(agent->transform()->position().x, 3.0f, 1e-4f) << "a stopped agent stays";
}
