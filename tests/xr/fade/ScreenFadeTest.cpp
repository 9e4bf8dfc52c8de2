/*
 * Drives a ScreenFade through its stack of faders and its shutter and checks what comes out: the
 * quads drawn over a camera's picture, the level written to the mixer and the count that holds
 * input off. FadeRig puts the fade, a drawing camera and a mixer together; tests about input add
 * their own InputHandler. A test typically adds or changes a fader or moves the shutter, steps
 * frames and only then reads the results, because the fade updates them as frames run. The mixer
 * level and the input count are static, so they belong to no single rig.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/ZorvikMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "support/RuntimeHarness.h"
#include "ui/input/InteractionController.h"
#include "ui/input/InputHandler.h"
#include "xr/fade/ScreenFade.h"
#include "xr/head/CameraPostRender.h"

namespace {

using Engine::Color;
using Zorvik::Fader;
using Zorvik::FadeParams;
using Zorvik::InteractionController;
using Zorvik::ScreenFade;

// A screen fade, a camera that draws it after it renders, and the real mixer.
struct FadeRig {
    ScreenFade* fade = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::GameObject* host = nullptr;

    explicit FadeRig(bool withMixer = true) {
        host = Engine::GameObject::Create("Head");
        fade = host->AddComponent<ScreenFade>();
        auto* eye = Engine::GameObject::Create("Eye");
        camera = eye->AddComponent<Engine::Camera>();
        eye->AddComponent<Zorvik::CameraPostRender>();
        if (withMixer) Engine::GameObject::Create("Mixer")->AddComponent<Zorvik::ZorvikMixer>();
        // The level is static and would otherwise keep what an earlier test left, -60 for example.
        Zorvik::ZorvikMixer::sfxFadeDB = 0;
    }

    // The quads the fade drew over the camera's last pass.
    const std::vector<Engine::ImmediateDraw>& Draws() const { return camera->renderedPasses().at(0).draws; }
};

Color DrawnColour(const Engine::ImmediateDraw& draw) { return draw.material->GetColor("_Color").value(); }

void ExpectColour(const Color& c, float r, float g, float b, float a) {
    EXPECT_NEAR(c.r, r, 1e-5f);
    EXPECT_NEAR(c.g, g, 1e-5f);
    EXPECT_NEAR(c.b, b, 1e-5f);
    EXPECT_NEAR(c.a, a, 1e-5f);
}

TEST(ScreenFade, FadeOutWaitsThreeFrameEndsRisesOverUnscaledTimeAndSilencesTheMixer) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    h.StepFrames(2);
    Engine::Time::SetTimeScale(0);  // the default tween runs on unscaled time
    auto fader = std::make_shared<Fader>();
    auto task = rig.fade->StartCoroutine(ScreenFade::FadeOut(fader));
    h.ExpectLogged("Fading to alpha 1");
    ASSERT_EQ(rig.fade->stack().size(), 1u) << "FadeOut adds the fader at once";

    h.StepFrames(3);
    EXPECT_EQ(fader->m_alpha, 0.0f) << "no step at the first three frame ends";
    h.StepFrames(1);
    EXPECT_GT(fader->m_alpha, 0.0f) << "the first step is at the fourth";
    // 107 steps of 1/60 s: 1.78 s, still short of the 1.8 s.
    h.StepFrames(106);
    EXPECT_LT(fader->m_alpha, 1.0f);
    EXPECT_TRUE(task);
    // Two frames more pass 1.8 s: the last step lands on the target.
    h.StepFrames(2);
    EXPECT_EQ(fader->m_alpha, 1.0f);
    EXPECT_EQ(fader->m_audioAlpha, 1.0f);
    EXPECT_TRUE(task) << "it ends at the next frame end";
    h.StepFrames(1);
    EXPECT_FALSE(task);

    EXPECT_EQ(rig.fade->GetCurrentAlpha(), 1.0f);
    EXPECT_TRUE(rig.fade->isFading());
    // With an audio alpha of 1 the gain is 1 - 1 = 0, whose logarithm has no finite value; the
    // level stops at -60 dB instead.
    EXPECT_FLOAT_EQ(Zorvik::ZorvikMixer::sfxFadeDB, -60.0f);
    ASSERT_EQ(rig.Draws().size(), 1u);
    ExpectColour(DrawnColour(rig.Draws()[0]), 0, 0, 0, 1);
    EXPECT_TRUE(rig.Draws()[0].ortho);
    ASSERT_EQ(rig.Draws()[0].vertices.size(), 4u);
    EXPECT_EQ(rig.Draws()[0].vertices[2].position, Engine::Vector3(1, 1, 0.05f));
}

TEST(ScreenFade, FadeInClearsTheViewTakesTheFaderOffAndGivesTheSoundBack) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    auto cover = ScreenFade::Add(std::make_shared<Fader>(1.0f));
    h.StepFrames(2);
    EXPECT_FLOAT_EQ(rig.fade->GetCurrentAlpha(), 1.0f);
    FadeParams quick;
    quick.time = 0.5f;
    auto task = rig.fade->StartCoroutine(ScreenFade::FadeIn(cover, quick));
    h.ExpectLogged("Fading to alpha 0");
    // Leaves room beyond the 0.5 s of the fade for the frame ends a fade waits for, as the test
    // above shows for FadeOut.
    h.StepSeconds(0.7);
    EXPECT_FALSE(task);
    EXPECT_EQ(cover->m_alpha, 0.0f);
    EXPECT_TRUE(rig.fade->stack().empty());
    // One more frame lets the fade work from the emptied stack; the drawn view, the mixer level
    // and the fading flag follow from it.
    h.StepFrames(1);
    EXPECT_FALSE(rig.fade->isFading());
    EXPECT_EQ(Zorvik::ZorvikMixer::sfxFadeDB, 0.0f);
    EXPECT_TRUE(rig.Draws().empty()) << "a clear view draws nothing";
}

TEST(ScreenFade, TheStackCombinesLikeTranslucentLayers) {
    struct Layer {
        Color colour;
        float alpha;
        float audio;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;
        Color drawn;  // alpha = combined alpha; a = -1: nothing drawn
        float decibels;
    };
    const float third = 1.0f / 3.0f;
    // The combined alpha is 1 minus the product of what each layer lets through: two halves give 1
    // - 0.5 * 0.5 = 0.75. The colour is the mean weighted by alpha: black at 1 and white at 0.5
    // give 0.5 / 1.5 = 1/3. The level is 10 * log10 of the sound let through, 0.25 in the last
    // case, about -6 dB. A layer with alpha 0 is not drawn, and its audio alpha does not count
    // either.
    const std::vector<Case> cases = {
        {"red at one half", {{Color(1, 0, 0, 1), 0.5f, 0}}, Color(1, 0, 0, 0.5f), 0},
        {"black at 1 under white at one half",
         {{Color(0, 0, 0, 1), 1, 0}, {Color(1, 1, 1, 1), 0.5f, 0}},
         Color(third, third, third, 1),
         0},
        {"clear but silent", {{Color(0, 0, 0, 1), 0, 1}}, Color(0, 0, 0, -1), 0},
        {"two half-silent layers", {{Color(0, 0, 0, 1), 0.5f, 0.5f}, {Color(0, 0, 0, 1), 0.5f, 0.5f}},
         Color(0, 0, 0, 0.75f), 10.0f * std::log10(0.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness and rig for each case, so the layers of one do not stay under the next.
        ZorvikTest::RuntimeHarness h;
        FadeRig rig;
        for (const Layer& l : c.layers) {
            auto f = ScreenFade::Add(std::make_shared<Fader>(l.alpha));
            // The stack shares the fader, so colour and audio alpha set after Add still take
            // effect.
            f->SetColor(l.colour);
            f->m_audioAlpha = l.audio;
        }
        h.StepFrames(1);
        EXPECT_NEAR(Zorvik::ZorvikMixer::sfxFadeDB, c.decibels, 1e-4f);
        if (c.drawn.a < 0) {
            EXPECT_TRUE(rig.Draws().empty());
            EXPECT_FALSE(rig.fade->isFading());
            continue;
        }
        ASSERT_EQ(rig.Draws().size(), 1u);
        ExpectColour(DrawnColour(rig.Draws()[0]), c.drawn.r, c.drawn.g, c.drawn.b, c.drawn.a);
        EXPECT_FLOAT_EQ(rig.fade->GetCurrentAlpha(), c.drawn.a);
    }
}

TEST(ScreenFade, MaterialsComeFromTheFadeShader) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig(false);
    ASSERT_TRUE(rig.fade->FadeMaterial());
    ASSERT_TRUE(rig.fade->FadeMaterial()->shader()) << "the resource Hidden/ScreenFadeShader";
    ExpectColour(rig.fade->FadeMaterial()->color(), 0, 0, 0, 0);
    ExpectColour(rig.fade->ShutterMaterial()->color(), 0, 0, 0, 1);
    EXPECT_EQ(rig.fade->FadeMaterial()->GetTextureScale("Tiling"), Engine::Vector2(1, 1));
    h.ExpectNoErrors();
}

TEST(ScreenFade, AFaderAddedTwiceAndRemovedOnceStaysButCoversNothing) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
    // A default fader has alpha 0. Remove takes off one of its two entries, and the entry left is
    // clear, so it neither counts as a fade nor holds input.
    auto fader = ScreenFade::Add(std::make_shared<Fader>());
    ScreenFade::Add(fader);
    h.ExpectLogged("Double fade add!", Engine::LogType::Error);
    ScreenFade::Remove(fader);
    ASSERT_EQ(rig.fade->stack().size(), 1u);
    h.StepFrames(3);
    EXPECT_FALSE(rig.fade->isFading());
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
    h.ExpectNotLogged("ScreenFade disabling input");
}

TEST(ScreenFade, TheShutterClosesInOneSecondAndHoldsInputOffUntilItIsOpen) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
    h.StepFrames(2);
    rig.fade->ShutterEnabled = true;
    // At speed 100 the shutter moves from 0 to 1 in one second. One frame and 0.9 s leave it at
    // about 0.92, and another 0.15 s brings it past the end, where it stops at exactly 1.
    rig.fade->CloseShutter(100);
    h.StepFrames(1);
    h.ExpectLogged("ScreenFade disabling input");
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1);
    EXPECT_TRUE(rig.fade->ShutterIsClosing());
    h.StepSeconds(0.9);
    EXPECT_FALSE(rig.fade->ShutterIsClosed());
    ASSERT_EQ(rig.Draws().size(), 1u) << "the bands, no fade";
    // Two bands of four corners each; a fade quad would have been a second draw.
    EXPECT_EQ(rig.Draws()[0].vertices.size(), 8u);
    h.StepSeconds(0.15);
    EXPECT_TRUE(rig.fade->ShutterIsClosed());
    EXPECT_EQ(rig.fade->shutterAmount, 1.0f);
    EXPECT_NEAR(rig.Draws()[0].vertices[1].position.y, 0.5f, 1e-6f) << "each band covers half the view";

    // The speed is the witness: had the call been accepted, it would now be 50.
    rig.fade->CloseShutter(50);
    EXPECT_EQ(rig.fade->m_shutter_speed, 100.0f) << "closing a closed shutter changes nothing";
    rig.fade->OpenShutter(100);
    h.StepSeconds(0.9);
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1) << "still opening";
    h.StepSeconds(0.15);
    EXPECT_TRUE(rig.fade->ShutterIsOpen());
    h.ExpectLogged("ScreenFade enabling input");
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
    rig.fade->OpenShutter(50);
    EXPECT_EQ(rig.fade->m_shutter_speed, 100.0f) << "opening an open shutter changes nothing";
}

TEST(ScreenFade, ACoveredViewHoldsInputOffUntilNoLayerIsAboveItsMinimum) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
    auto dim = ScreenFade::Add(std::make_shared<Fader>(0.4f));
    dim->SetMinAlpha(0.5f);
    h.StepFrames(2);
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0) << "below its minimum a layer blocks nothing";
    // 0.6 is above the minimum of 0.5 where 0.4 was below it, so only now does the layer take its
    // hold on input.
    dim->SetAlpha(0.6f);
    h.StepFrames(1);
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1);
    EXPECT_TRUE(Zorvik::InputHandler::instance()->inputDisabled());
    ScreenFade::Remove(dim);
    h.StepFrames(1);
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
    EXPECT_FALSE(Zorvik::InputHandler::instance()->inputDisabled());
}

TEST(ScreenFade, TheFirstClearFrameLeavesABlockAnotherHolderTook) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
    // Input is held by a count, not a flag: this call makes it 1. The fade's first clear frame
    // logs that it enables input, but it has taken nothing yet and must leave the 1 alone; a
    // decrement there would let input through too early.
    Zorvik::InputHandler::disableAllInput();  // as start-up holds input until onboarding ends
    h.StepFrames(3);
    h.ExpectLogged("ScreenFade enabling input");
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1) << "the fade gives back only what it took";

    // The fade's own hold and the other one add up and come back separately.
    auto cover = ScreenFade::Add(std::make_shared<Fader>(1.0f));
    h.StepFrames(1);
    EXPECT_EQ(InteractionController::inputDisabledCount(), 2);
    ScreenFade::Remove(cover);
    h.StepFrames(1);
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1);
}

TEST(ScreenFade, AnOpenAskedBeforeACloseMovedSettlesOpen) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
    h.StepFrames(2);
    rig.fade->CloseShutter(100);
    // No frame runs between the two calls, so the shutter is still fully open when the open
    // request arrives. It must settle as open and not stay in a closing state, which would keep
    // input held.
    rig.fade->OpenShutter(100);
    h.StepFrames(2);
    EXPECT_TRUE(rig.fade->ShutterIsOpen());
    EXPECT_EQ(InteractionController::inputDisabledCount(), 0);
}

TEST(ScreenFade, TheMixerAndInputHandlerTakeTheirSinksWithThem) {
    ZorvikTest::RuntimeHarness h;
    FadeRig rig;
    auto* input = Engine::GameObject::Create("Input")->AddComponent<Zorvik::InputHandler>();
    ScreenFade::Add(std::make_shared<Fader>(1.0f))->m_audioAlpha = 1;
    h.StepFrames(2);
    EXPECT_EQ(InteractionController::inputDisabledCount(), 1);
    EXPECT_FLOAT_EQ(Zorvik::ZorvikMixer::sfxFadeDB, -60.0f);
    Engine::Object::DestroyImmediate(Zorvik::ZorvikMixer::instance()->gameObject());
    Engine::Object::DestroyImmediate(input->gameObject());
    // 5 is a value outside the range seen in these tests, -60 to 0. The silent fader is still on
    // the stack, so a mixer sink left behind would overwrite it as the next frames run.
    Zorvik::ZorvikMixer::sfxFadeDB = 5;
    h.StepFrames(2);
    EXPECT_EQ(Zorvik::ZorvikMixer::sfxFadeDB, 5.0f) << "no mixer: nothing is written";
}

}  // namespace
