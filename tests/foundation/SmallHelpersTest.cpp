/*
 * Exercises small independent helpers: coroutine waits, JSON, colours, easing curves, timed states
 * and transforms. Tests that depend on time or game objects build a harness first and advance time
 * only through StepFrames, so frame counts and seconds are exact inputs. The wait tests start
 * their coroutines on an empty behaviour, and two of them wrap the wait in a tracker that stores
 * the frame it finished in. The JSON, colour and easing tests need no runtime.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Async.h"
#include "foundation/ColorExt.h"
#include "foundation/Ease.h"
#include "foundation/JSON.h"
#include "foundation/TimedState.h"
#include "foundation/TransformExt.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::Color;
using Zorvik::ColorExt;
using Zorvik::Ease;

// Adds nothing of its own; it exists because StartCoroutine is called on a behaviour.
struct Owner : Engine::Behaviour {};


// Ends the wait's task and records the frame it ended in.
Engine::Coroutine Track(Engine::Coroutine wait, std::int64_t* endedAt) {
    // The wait is a by-value parameter, so this coroutine's frame owns it while suspended. endedAt
    // is a bare pointer and must stay valid until the wait ends.
    co_await std::move(wait);
    *endedAt = Engine::Time::frameCount();
}

TEST(AsyncWaits, WaitForTestsOnlyFromItsSecondStep) {
    ZorvikTest::RuntimeHarness h;
    auto* owner = Engine::GameObject::Create("Owner")->AddComponent<Owner>();
    h.StepFrames(1);
    int tests = 0;
    std::int64_t ended = -1;
    const auto start = Engine::Time::frameCount();
    owner->StartCoroutine(Track(Zorvik::Async::WaitFor([&] {
                                    ++tests;
                                    return true;
                                }),
                                &ended));
    // The condition would hold at once, yet starting the coroutine does not call it. Its single
    // call comes in the next frame, hence start + 1.
    EXPECT_EQ(tests, 0);
    h.StepFrames(1);
    EXPECT_EQ(ended, start + 1);
    EXPECT_EQ(tests, 1);
}

TEST(AsyncWaits, WaitForGivesUpAtItsTimeoutInScaledTime) {
    ZorvikTest::RuntimeHarness h;
    auto* owner = Engine::GameObject::Create("Owner")->AddComponent<Owner>();
    h.StepFrames(1);
    std::int64_t ended = -1;
    Engine::Time::SetTimeScale(0.5);
    const auto start = Engine::Time::frameCount();
    owner->StartCoroutine(Track(Zorvik::Async::WaitFor([] { return false; }, 1.0), &ended));
    h.StepFrames(3, 0.5);  // 0.75 s of scaled time
    EXPECT_EQ(ended, -1);
    // At half speed each 0.5 s frame adds 0.25 s, so the fourth brings the scaled total to exactly
    // 1.0 s, and reaching the timeout is enough. Counting real time would have ended the wait
    // after two frames.
    h.StepFrames(1, 0.5);
    EXPECT_EQ(ended, start + 4);
}

TEST(AsyncWaits, DelayedExecuteCountsRealTime) {
    ZorvikTest::RuntimeHarness h;
    auto* owner = Engine::GameObject::Create("Owner")->AddComponent<Owner>();
    h.StepFrames(1);
    Engine::Time::SetTimeScale(0);
    std::vector<std::string> got;
    // The arguments after the callback are kept for the call: "late" and 7 arrive together as
    // "late7".
    owner->StartCoroutine(Zorvik::Async::DelayedExecute(
        1.0, [&](std::string s, int n) { got.push_back(s + std::to_string(n)); }, std::string("late"), 7));
    // 0.8 s of real time, still short of the 1.0 s delay.
    h.StepFrames(2, 0.4);
    EXPECT_TRUE(got.empty());
    h.StepFrames(1, 0.4);  // 1.2 s real, no scaled time at all
    EXPECT_EQ(got, std::vector<std::string>{"late7"});
}

TEST(Json, SingleQuotedTestObjectsAndPairs) {
    const auto j = Zorvik::JSON::ParseTestObject("{'a': 1, 'b': ['x']}");
    EXPECT_EQ(j["a"], 1);
    EXPECT_EQ(j["b"][0], "x");
    // Keys come out sorted, not in the order given, and without spaces.
    EXPECT_EQ(Zorvik::JSON::ToString({{"z", 1}, {"a", "t"}}), R"({"a":"t","z":1})");
}

TEST(ColorExt, PackingAndHex) {
    // Red sits in the highest byte and alpha in the lowest.
    EXPECT_EQ(ColorExt::ToUint(Color(1, 0, 0, 1)), 0xFF0000FFu);
    const Color back = ColorExt::FromUint(0xFF0000FFu);
    EXPECT_EQ(back, Color(1, 0, 0, 1));
    // Four different bytes would expose swapped channels or a rounding loss on the way through
    // Color.
    EXPECT_EQ(ColorExt::ToUint(ColorExt::FromUint(0x12345678u)), 0x12345678u);
    EXPECT_EQ(ColorExt::ToHexStringRGBA(Color(1, 1, 1, 1)), "FFFFFFFF");
    EXPECT_EQ(ColorExt::ToHexStringRGB(Color(0.5f, 0, 2.0f, 1)), "8000FF");  // 127.5 rounds to even, then clamped
    EXPECT_EQ(ColorExt::WithAlpha(Color(0.1f, 0.2f, 0.3f, 1), 0.5f).a, 0.5f);
}

TEST(Ease, Curves) {
    EXPECT_FLOAT_EQ(Ease::SmoothInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Ease::SmootherInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Ease::SmootherInOut(1), 1);
    EXPECT_FLOAT_EQ(Ease::OutQuad(0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Ease::InOutElastic(1), 1);
    EXPECT_NEAR(Ease::InOutElastic(0), 0, 0.001);
    // The curve starts within 0.001 of zero but not on it, so code that needs an exact start value
    // cannot take it from here.
    EXPECT_NE(Ease::InOutElastic(0), 0);
    EXPECT_NEAR(Ease::InOutElastic(0.5f), 0.5f, 1e-6);
}

enum class Door { Closed, Open };
// These words are what the test below expects at the front of ToString().
std::string ToText(Door d) { return d == Door::Open ? "Open" : "Closed"; }

TEST(TimedState, RemembersWhenItWasSet) {
    ZorvikTest::RuntimeHarness h;
    h.StepFrames(1);
    Zorvik::TimedState<Door> state = Door::Open;
    h.StepFrames(37, 0.1);
    EXPECT_NEAR(state.timeInState(), 3.7, 1e-4);
    // Seconds are cut, not rounded: 3.7 shows as 3.
    EXPECT_EQ(state.ToString(), "Open (3s)");
    EXPECT_EQ(static_cast<Door>(state), Door::Open);
    // Assigning a new value restarts the clock.
    state = Door::Closed;
    EXPECT_NEAR(state.timeInState(), 0, 1e-6);
}

TEST(TransformExt, LevelDirectionsAndSearch) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Head");
    go->transform()->SetRotation(Engine::Quaternion::Euler(90, 0, 0));  // looking straight down
    // Looking straight down leaves no level part to normalise, and the result is then the zero
    // vector.
    EXPECT_EQ(Zorvik::TransformExt::ForwardXZ(go->transform()), (Engine::Vector3{0, 0, 0}));
    go->transform()->SetRotation(Engine::Quaternion::Euler(30, 90, 0));
    // Forward is about (0.87, -0.5, 0) here. Dropping y and rescaling to length 1 gives (1, 0, 0).
    const auto f = Zorvik::TransformExt::ForwardXZ(go->transform());
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.y, 0, 1e-6);

    go->transform()->SetPosition({0, 1, 0});
    // The target is 4 higher and 3 ahead; ignoring height leaves (0, 0, 3), so forward is +z.
    // Passing false turns the back to the target instead.
    Zorvik::TransformExt::LookAtXZ(go->transform(), {0, 5, 3}, true);
    EXPECT_NEAR(go->transform()->forward().z, 1, 1e-5);
    EXPECT_NEAR(go->transform()->forward().y, 0, 1e-5);
    Zorvik::TransformExt::LookAtXZ(go->transform(), {0, 5, 3}, false);
    EXPECT_NEAR(go->transform()->forward().z, -1, 1e-5);

    auto* neck = Engine::GameObject::Create("Neck", go->transform());
    auto* head = Engine::GameObject::Create("Skull", Engine::GameObject::Create("Spine", neck->transform())->transform());
    EXPECT_EQ(Zorvik::TransformExt::FindRecursive(go->transform(), "Skull"), head->transform());
    // A name may also be a slash-separated path, which yields its last part.
    EXPECT_EQ(Zorvik::TransformExt::FindRecursive(go->transform(), "Neck/Spine"), head->transform()->parent());
    EXPECT_EQ(Zorvik::TransformExt::FindRecursive(go->transform(), "None"), nullptr);
}

}  // namespace
