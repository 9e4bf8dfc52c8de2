/*
 * Checks that OutOfBoundsMonitor turns the state it finds on the handler each frame into entered
 * and exited events. The fixture records both events in one string, so their order is tested along
 * with their number. Support creates the tracking support and the handler, and a test then sets
 * State and steps a frame to let the monitor see it.
 */
#include "xr/tracking/OutOfBoundsMonitor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Handler.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"
#include "xr/tracking/OutOfBoundsHandler.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace {

using State = Zorvik::OutOfBoundsHandler::TrackingState;

class BoundsMonitor : public ::testing::Test {
protected:
    void SetUp() override {
        monitor = Engine::GameObject::Create("Body")->AddComponent<Zorvik::OutOfBoundsMonitor>();
        // The second key part differs between the two handlers, so each has its own identity under
        // the same owner.
        monitor->OnEnteredBounds.Add(Zorvik::Handler<void()>(Zorvik::HandlerKey(this, 1), [this] { events += "in "; }));
        monitor->OnExitedBounds.Add(Zorvik::Handler<void()>(Zorvik::HandlerKey(this, 2), [this] { events += "out "; }));
    }
    Zorvik::OutOfBoundsHandler* Support(State state) {
        auto* support = Engine::GameObject::Create("Tracking")->AddComponent<Zorvik::PositionalTrackingSupport>();
        auto* handler = Engine::GameObject::Create("Bounds")->AddComponent<Zorvik::OutOfBoundsHandler>();
        handler->State = state;
        // The monitor reaches the handler through this reference, so the state is set beforehand.
        support->m_outBoundsHandle = Engine::Ref<Zorvik::OutOfBoundsHandler>(handler);
        return handler;
    }
    ZorvikTest::RuntimeHarness h;
    Zorvik::OutOfBoundsMonitor* monitor = nullptr;
    std::string events;
};

TEST_F(BoundsMonitor, WithoutTrackingSupportNothingIsRaised) {
    h.StepFrames(5);
    EXPECT_EQ(events, "");
    EXPECT_FALSE(monitor->inBounds);
}

// Each state change raises one event; lost tracking counts as out of bounds.
TEST_F(BoundsMonitor, RaisesOneEventPerChangeStartingInBoundsOnTheFirstFrame) {
    auto* handler = Support(State::Tracked);
    const std::vector<State> states = {State::Tracked, State::OutOfBounds, State::OutOfBounds, State::TrackingLost,
                                       State::Tracked, State::TrackingLost};
    for (State s : states) {
        handler->State = s;
        h.StepFrames(1);
    }
    // The repeated OutOfBounds and the move on to TrackingLost add nothing, because the user is
    // already out; six states give four events.
    EXPECT_EQ(events, "in out in out ");
    EXPECT_FALSE(monitor->inBounds);
}

TEST_F(BoundsMonitor, AUserOutOfBoundsFromTheStartRaisesNothingUntilBack) {
    auto* handler = Support(State::OutOfBounds);
    h.StepFrames(3);
    EXPECT_EQ(events, "");
    handler->State = State::Tracked;
    h.StepFrames(1);
    EXPECT_EQ(events, "in ");
}

}  // namespace
