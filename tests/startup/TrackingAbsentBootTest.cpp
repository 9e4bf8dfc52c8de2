// This build's profile has no headset with positional tracking and no 3-DoF
// controller: after the boot neither the tracking support nor the
// orientation controller exists, and what asks after them runs as without.

#include <gtest/gtest.h>

#include <string>

#include "foundation/Handler.h"
#include "platform/engine/GameObject.h"
#include "startup/Boot.h"
#include "support/RuntimeHarness.h"
#include "xr/head/Head.h"
#include "xr/input/OrientationController.h"
#include "xr/tracking/OutOfBoundsMonitor.h"
#include "xr/tracking/PositionalTrackingSupport.h"

namespace {

const char* kDevice = R"({
  "device": {"model": "Phone X"},
  "screen": {"width": 2000, "height": 1000, "dpi": 400},
  "android": {"intent": {"extras": {}}}
})";

TEST(TrackingAbsentBoot, NeitherTrackingSupportNorOrientationControllerExistsAndTheirCallersRunWithout) {
    ZorvikTest::HarnessOptions o;
    o.deviceDescription = kDevice;
    ZorvikTest::RuntimeHarness h(o);
    h.Build([] { Engine::GameObject::Create("Boot")->AddComponent<Zorvik::Boot>(); });
    ASSERT_TRUE(Zorvik::Boot::isBooted());
    ASSERT_TRUE(Zorvik::Head::exists()) << "the boot placed this build's platforms";

    // The avatar's combined body carries a bounds monitor in every edition.
    std::string events;
    h.Build([&] {
        auto* monitor = Engine::GameObject::Create("Body and Outfit Combined")->AddComponent<Zorvik::OutOfBoundsMonitor>();
        monitor->OnEnteredBounds.Add(Zorvik::Handler<void()>(Zorvik::HandlerKey(&events, 1), [&] { events += "in "; }));
        monitor->OnExitedBounds.Add(Zorvik::Handler<void()>(Zorvik::HandlerKey(&events, 2), [&] { events += "out "; }));
    });
    h.StepFrames(120);

    EXPECT_FALSE(Zorvik::PositionalTrackingSupport::exists());
    EXPECT_FALSE(Zorvik::OrientationController::exists());
    EXPECT_FALSE(Zorvik::OrientationController::IsActive());
    EXPECT_EQ(events, "") << "the monitor reacts only while a tracking support exists";
    h.ExpectNotLogged("Adding Positional Tracking Support.");
    h.ExpectNotLogged("Initializing Orientation Controller");
    for (const std::string& line : h.Messages()) {
        EXPECT_EQ(line.find("Missing singleton for class PositionalTrackingSupport"), std::string::npos) << line;
        EXPECT_EQ(line.find("Missing singleton for class OrientationController"), std::string::npos) << line;
    }
}

}  // namespace
