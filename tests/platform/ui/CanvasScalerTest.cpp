/*
 * Pins the scale factor that a scaler writes into the canvas on its own object, and the canvas
 * rectangle that follows from it. Each test sets the scaler's fields, calls Handle() to apply them
 * at once and reads the canvas back. The last step leaves the call out and lets a frame apply the
 * change.
 */
#include "platform/ui/CanvasScaler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::CanvasScaler;
using Engine::ScaleMode;

// Width gives 2400 / 1920 = 1.25 and height 1080 / 1080 = 1. Blending their logarithms makes the
// factor 1.25^(1 - match) * 1^match, so 0.5 gives about 1.118, not the plain mean 1.125.
TEST(CanvasScaler, ScreenSizeScalingBlendsWidthAndHeightInLogSpace) {
    ZorvikTest::RuntimeHarness h;
    ASSERT_EQ(Engine::Screen::width(), 2400);  // the test device
    ASSERT_EQ(Engine::Screen::height(), 1080);
    struct Case {
        float match;
        float factor;
    };
    for (const Case c : {Case{0.0f, 1.25f}, Case{1.0f, 1.0f}, Case{0.5f, std::sqrt(1.25f)},
                         Case{0.85f, std::pow(1.25f, 0.15f)}, Case{7.0f, 1.0f} /* held to height */}) {
        SCOPED_TRACE(c.match);
        Engine::GameObject* go = Engine::GameObject::Create("Overlay");
        auto* rt = go->AddComponent<Engine::RectTransform>();
        auto* canvas = go->AddComponent<Engine::Canvas>();
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = Engine::Vector2(1920, 1080);
        scaler->matchWidthOrHeight = c.match;
        scaler->Handle();
        EXPECT_NEAR(canvas->scaleFactor, c.factor, 1e-4f);
        // A larger factor means fewer canvas units across: 2400 / 1.25 = 1920, the reference
        // width.
        EXPECT_NEAR(rt->rect().width, 2400 / c.factor, 0.05f) << "the screen rectangle follows at once";
        Engine::GameObject::Destroy(go);
    }
}

TEST(CanvasScaler, ConstantPixelSizeKeepsItsFactorAndWorldCanvasesStayAtOne) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* go = Engine::GameObject::Create("Panel");
    go->AddComponent<Engine::RectTransform>();
    auto* canvas = go->AddComponent<Engine::Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->scaleFactor = 2;
    scaler->Handle();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 2.0f);

    // The factor 2 from before must be overwritten with 1, even with a screen-dependent mode set.
    canvas->renderMode = Engine::RenderMode::WorldSpace;
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->Handle();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);

    // A reference without size would scale by infinity: one unit stays a pixel.
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    scaler->referenceResolution = Engine::Vector2(0, 1080);
    scaler->Handle();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1.0f);
    // Each frame it applies again: a changed reference shows without a call.
    scaler->referenceResolution = Engine::Vector2(1920, 1080);
    // The match is left at its default, for which the width ratio 2400 / 1920 = 1.25 counts alone.
    h.StepFrames(1);
    EXPECT_NEAR(canvas->scaleFactor, 1.25f, 1e-4f);
}

}  // namespace
