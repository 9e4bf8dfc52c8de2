/*
 * Steps the component through one full circle in 600 equal frames and checks the radius, the
 * height, a quarter turn and the return to the start. A first frame fixes the reference point; 150
 * and then 450 more make up the 600.
 */
#include "devtools/VoiceTestMove.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

TEST(VoiceTestMove, CirclesTheOriginAtRadiusThreeOnceEveryFourPiSeconds) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Talker");
    go->transform()->SetPosition({7, 1.5f, -2});
    auto* move = go->AddComponent<Zorvik::VoiceTestMove>();
    const double period = 4 * std::numbers::pi;
    const double dt = period / 600;
    h.StepFrames(1, dt);
    const Engine::Vector3 first = go->transform()->position();
    for (int i = 0; i < 150; ++i) {
        h.StepFrames(1, dt);
        const Engine::Vector3 p = go->transform()->position();
        ASSERT_NEAR(std::hypot(p.x, p.z), 3.0, 1e-4) << i;
        ASSERT_EQ(p.y, 1.5f);
    }
    // A quarter turn from the first frame: sin and cos swapped round.
    const Engine::Vector3 quarter = go->transform()->position();
    // The dot product of two perpendicular directions is zero, whichever way round the circle
    // runs.
    EXPECT_NEAR(first.x * quarter.x + first.z * quarter.z, 0, 1e-3);
    h.StepFrames(450, dt);
    const Engine::Vector3 round = go->transform()->position();
    EXPECT_NEAR(round.x, first.x, 1e-3);
    EXPECT_NEAR(round.z, first.z, 1e-3);
    // t advances at half the clock's rate: 4π seconds of frames add 2π to it.
    EXPECT_NEAR(move->t, 2 * std::numbers::pi, 1e-3);  // the runtime's first frame has no length
}

}  // namespace
