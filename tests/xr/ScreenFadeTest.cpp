/*
 * Runs a ScreenFade on a bare harness: a fader pushed twice is reported yet stacked twice, and a
 * FadeIn coroutine brings a covering fader to 0 and takes it off the stack. The component is
 * created first because the static Add is not handed one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"
#include "xr/ScreenFade.h"

namespace {

using Zorvik::Fader;
using Zorvik::ScreenFade;

TEST(ScreenFade, AddingAFaderTwiceIsReportedAndAddsItAgain) {
    ZorvikTest::RuntimeHarness h;
    auto* fade = Engine::GameObject::Create("Head")->AddComponent<ScreenFade>();
    auto fader = ScreenFade::Add(std::make_shared<Fader>(0.5f));
    EXPECT_EQ(fade->alpha(), 0.5f);
    ScreenFade::Add(fader);
    h.ExpectLogged("Double fade add!", Engine::LogType::Error);
    EXPECT_EQ(fade->stack().size(), 2u);
}

TEST(ScreenFade, FadeInClearsTheFaderOverItsTimeAndTakesItOffTheStack) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Head");
    auto* fade = go->AddComponent<ScreenFade>();
    auto cover = ScreenFade::Add(std::make_shared<Fader>(1.0f));
    h.StepFrames(2);
    Engine::Time::SetTimeScale(0);  // real time by default
    auto task = fade->StartCoroutine(ScreenFade::FadeIn(cover));
    h.StepSeconds(0.9);
    // Half of the time has passed, so the alpha is about 1 - 0.9 / 1.8 = 0.5; the tolerance allows
    // for whole frames.
    EXPECT_NEAR(cover->m_alpha, 0.5f, 0.02f) << "halfway through the default 1.8 s";
    EXPECT_EQ(fade->alpha(), cover->m_alpha);
    h.StepSeconds(1.0);
    EXPECT_FALSE(task);
    EXPECT_EQ(cover->m_alpha, 0.0f);
    EXPECT_TRUE(fade->stack().empty());
}

}  // namespace
