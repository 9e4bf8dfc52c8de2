// Headphones count as connected from the component's start, whatever the
// device has plugged in; the polling check stays off.

#include <gtest/gtest.h>

#include "foundation/EventHandlers.h"
#include "foundation/GotAndroidPermissions.h"
#include "platform/engine/GameObject.h"
#include "support/RuntimeHarness.h"
#include "voice/DetectHeadphones.h"

using Zorvik::DetectHeadphones;

namespace {

TEST(DetectHeadphones, ConnectedFromItsStartWhateverIsPluggedInAndThePermissionsDoNotStartTheCheck) {
    // A phone whose plug-in says no headphones are attached.
    ZorvikTest::RuntimeHarness h(ZorvikTest::HarnessOptions{
        .deviceDescription = R"({"android": {"audioDevices": [{"name": "Built-in Microphone", "type": 15}]}})"});
    EXPECT_FALSE(DetectHeadphones::HeadphonesAreConnected());
    EXPECT_FALSE(DetectHeadphones::HeadphonesConnected()) << "nothing known before the component starts";
    h.Build([] { Engine::GameObject::Create("VoiceDetection")->AddComponent<DetectHeadphones>(); });
    h.StepFrames(1);
    EXPECT_TRUE(DetectHeadphones::HeadphonesConnected());
    Zorvik::EventHandlers::Send(Zorvik::GotAndroidPermissions());
    h.StepSeconds(5);
    EXPECT_TRUE(DetectHeadphones::HeadphonesConnected());
    EXPECT_FALSE(DetectHeadphones::isRunning());
}

}  // namespace
