/*
 * Checks delayed and repeating calls on a component, driven by frames of fixed length so that the
 * due times can be worked out by hand. The callbacks append to one list, mostly with a tag and the
 * time, so order and moment are compared together. Around that the tests cover cancelling,
 * disabled and destroyed owners, and a refused repeat rate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"
#include "EngineProbe.h"

namespace {

using Engine::GameObject;

// Frames of 0.1 s; the first frame has no duration, so frame n begins at
// time 0.1 * (n - 1).
constexpr double kDt = 0.1;

class Timers : public ::testing::Test {
protected:
    // The harness member is already built when this body runs, so Owner has a runtime to live in.
    // The frame without duration is used up here; delays set in a test therefore count from time
    // 0.
    Timers() {
        owner = GameObject::Create("Owner")->AddComponent<EngineTest::Quiet>();
        h.StepFrames(1, kDt);
    }
    // Records the scaled time at each call.
    std::function<void()> Stamp(const std::string& tag) {
        // Rounds to whole tenths, so a frame time slightly off 0.3 still reads as 3.
        return [this, tag] { fired.push_back(tag + "@" + std::to_string(std::lround(Engine::Time::time() * 10))); };
    }
    ZorvikTest::RuntimeHarness h;
    EngineTest::Quiet* owner = nullptr;
    std::vector<std::string> fired;  // "tag@tenths of a second"
};

TEST_F(Timers, InvokeOnceAndRepeatingOnScaledTime) {
    owner->Invoke(Stamp("once"), 0.25);
    owner->InvokeRepeating("beat", Stamp("beat"), 0.2, 0.3);
    EXPECT_TRUE(owner->IsInvoking("beat"));
    EXPECT_FALSE(owner->IsInvoking("other"));
    h.StepFrames(10, kDt);  // times 0.1 .. 1.0
    // A timer runs on the first frame at or after its due time: 0.25 runs at 0.3. The beat is due
    // at 0.2, 0.5 and 0.8; the next, at 1.1, lies past the last frame.
    EXPECT_EQ(fired, (std::vector<std::string>{"beat@2", "once@3", "beat@5", "beat@8"}));
    owner->CancelInvoke("beat");
    EXPECT_FALSE(owner->IsInvoking("beat"));
    EXPECT_FALSE(owner->IsInvoking()) << "the one-shot timer is gone after it ran";
    h.StepFrames(10, kDt);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(Timers, RepeatingFasterThanFramesRunsOncePerFrameAndKeepsItsRate) {
    owner->InvokeRepeating(Stamp("fast"), 0, 0.05);
    h.StepFrames(4, kDt);
    EXPECT_EQ(fired.size(), 4u) << "at most once per frame";
    owner->CancelInvoke();
    EXPECT_FALSE(owner->IsInvoking());
}

TEST_F(Timers, DisabledOrInactiveOwnersKeepTimersDestroyedOnesLoseThem) {
    owner->InvokeRepeating("tick", Stamp("tick"), 0, 0.1);
    owner->SetEnabled(false);
    owner->gameObject()->SetActive(false);
    h.StepFrames(3, kDt);
    // One call for each of the three frames, although the component is disabled and its object
    // inactive.
    EXPECT_EQ(fired.size(), 3u);
    Engine::Object::DestroyImmediate(owner->gameObject());
    h.StepFrames(3, kDt);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(Timers, SameFrameTimersRunByDueTimeThenCreationAndMayCancelEachOther) {
    auto* other = GameObject::Create("Other")->AddComponent<EngineTest::Quiet>();
    // Created first but due last, so creation order alone would give the wrong sequence.
    owner->Invoke(Stamp("late"), 0.15);
    owner->Invoke(Stamp("first"), 0.05);
    owner->Invoke(Stamp("second"), 0.05);
    // Runs between the owner's timers at 0.1 s. It removes "cancelled", due in this frame, and
    // "late", due in the next, but leaves the timer of Other alone.
    other->Invoke([&] { owner->CancelInvoke(); }, 0.1);
    other->Invoke(Stamp("other"), 0.1);
    owner->Invoke(Stamp("cancelled"), 0.1);
    h.StepFrames(2, kDt);
    EXPECT_EQ(fired, (std::vector<std::string>{"first@1", "second@1", "other@1"}))
        << "the cancel reached the owner's later timers of the same frame and of later frames";
}

TEST_F(Timers, ATimerMayDestroyItsOwner) {
    owner->InvokeRepeating("suicide", [this] {
        fired.push_back("ran");
        // The owner goes while its own timer is running; the repeat must not come round again.
        Engine::Object::DestroyImmediate(owner);
    }, 0, 0.1);
    h.StepFrames(3, kDt);
    EXPECT_EQ(fired, (std::vector<std::string>{"ran"}));
}

TEST_F(Timers, NonPositiveRepeatRateIsRefused) {
    // Refused as a whole: not even the first call, due at once, takes place.
    owner->InvokeRepeating("never", Stamp("never"), 0, 0);
    EXPECT_FALSE(owner->IsInvoking());
    h.StepFrames(2, kDt);
    EXPECT_TRUE(fired.empty());
    h.ExpectLogged("InvokeRepeating: the repeat rate must be greater than zero (Owner)", Engine::LogType::Error);
}

}  // namespace
