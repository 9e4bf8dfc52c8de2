#include <gtest/gtest.h>

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/InputDevice.h"
#include "support/RuntimeHarness.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/input/ZorvikInput.h"

namespace {

using Zorvik::ZorvikDynamicReality;
using Zorvik::ZorvikInput;

// A 2000-pixel-high phone in AR, with the input singleton.
struct ArInput {
    ZorvikTest::RuntimeHarness h;
    Engine::InputDevice& device = Engine::InputDevice::Instance();
    explicit ArInput(bool withSingleton = true) {
        Engine::Runtime::Get().Service<Engine::DeviceDescription>().Set("screen.height", 2000);
        ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
        if (withSingleton) h.Build([] { Engine::GameObject::Create("Input")->AddComponent<ZorvikInput>(); });
        h.StepFrames(1);
    }
};

TEST(ZorvikInputTest, InArTouchesInTheEdgeStripsAreNobodysAndTheLimitsCount) {
    struct Case {
        float y;
        bool seen;
    };
    for (Case c : {Case{30, false}, Case{1960, false}, Case{49.9f, false}, Case{50, true}, Case{1950, true},
                   Case{1000, true}}) {
        ArInput in;
        in.device.TouchDown(0, {300, c.y});
        in.h.StepFrames(1);
        EXPECT_EQ(ZorvikInput::touchCount(), c.seen ? 1 : 0) << c.y;
        EXPECT_EQ(ZorvikInput::GetButtonDownTap(), c.seen) << c.y;
        EXPECT_EQ(ZorvikInput::GetMouseButtonDown0(), c.seen) << c.y;
        EXPECT_EQ(ZorvikInput::GetButtonFire1(), c.seen) << c.y;
    }
}

TEST(ZorvikInputTest, InArARestingFingerInTheStripLeavesTheTapToTheFingerInTheMiddle) {
    ArInput in;
    in.device.TouchDown(0, {100, 20});
    in.h.StepFrames(3);
    in.device.TouchDown(1, {500, 900});
    in.h.StepFrames(1);
    ASSERT_EQ(ZorvikInput::touchCount(), 1);
    EXPECT_EQ(ZorvikInput::GetTouch(0).fingerId, 1);
    EXPECT_TRUE(ZorvikInput::GetButtonDownTap());
    EXPECT_EQ(ZorvikInput::mousePosition(), Engine::Vector3(500, 900, 0));
    EXPECT_EQ(ZorvikInput::GetMouseDeltaX(), 0.0f) << "a touch that began gives no movement";

    in.device.TouchMove(1, {530, 880});
    in.h.StepFrames(1);
    EXPECT_EQ(ZorvikInput::GetMouseDeltaX(), 30.0f);
    EXPECT_EQ(ZorvikInput::GetMouseDeltaY(), -20.0f);
    EXPECT_FALSE(ZorvikInput::GetButtonDownTap());
    EXPECT_TRUE(ZorvikInput::GetButtonTap());

    in.device.TouchUp(1);
    in.h.StepFrames(1);
    EXPECT_TRUE(ZorvikInput::GetButtonUpTap());
    EXPECT_TRUE(ZorvikInput::GetMouseButtonUp0());
}

TEST(ZorvikInputTest, OutsideArATouchInTheStripsIsInput) {
    ArInput in;
    ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::MagicWindow);
    in.device.TouchDown(0, {300, 10});
    in.h.StepFrames(1);
    EXPECT_EQ(ZorvikInput::touchCount(), 1);
    EXPECT_TRUE(ZorvikInput::GetButtonDownTap() == Engine::Input::GetButtonDown(ZorvikInput::TAP_INPUT));
}

}  // namespace
