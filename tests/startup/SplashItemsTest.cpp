/*
 * Tests the parts a splash is made of without running the whole start-up: the sprite fade, the
 * timeline item, the two logos and the overlay. The fade is a coroutine that needs a component as
 * its host, and its handle turns false once it has ended; the items are started with Run and
 * polled with isRunning. The tests step frames by hand and read colours and flags in between.
 * Durations are measured in engine time, with tolerances of a few frames, because a change can be
 * seen only at a frame boundary.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/SceneObjectExt.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "startup/ImageLogo.h"
#include "startup/LogoOverlay.h"
#include "startup/LozengeLogo.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "startup/SplashSpriteRenderer.h"
#include "startup/TimelineSplashItem.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::ImageLogo;
using Zorvik::SplashSpriteRenderer;

// Records the alpha of a sprite after every frame.
std::vector<float> Trace(ZorvikTest::RuntimeHarness& h, SplashSpriteRenderer* sprite, const std::function<bool()>& done,
                         int limit = 400) {
    // The first entry is the alpha before any frame is stepped, so entry n is the alpha after n
    // frames. The limit ends the trace if the condition never comes true.
    std::vector<float> alphas{sprite->color.a};
    for (int i = 0; i < limit && !done(); ++i) {
        h.StepFrames(1);
        alphas.push_back(sprite->color.a);
    }
    return alphas;
}

// A float such as 0.12 is not exact, so the scaled value only has to lie within 0.001 of a whole
// number. 0.12 gives about 12 and passes; 0.125 gives 12.5, which is 0.5 away, and fails.
bool TwoDecimals(float a) { return std::fabs(a * 100.0f - std::nearbyint(a * 100.0f)) < 1e-3f; }

TEST(SplashItems, SpriteFadeStepsOncePerFrameInTwoDecimals) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Logo");
    auto* sprite = go->AddComponent<SplashSpriteRenderer>();
    auto* host = go->AddComponent<Zorvik::TimelineSplashItem>();
    h.StepFrames(2);  // the first frame has no frame time

    std::vector<Engine::Ref<SplashSpriteRenderer>> sprites{sprite};
    // The arguments after the sprites are the duration, the start alpha, the end alpha and whether
    // to destroy the holder. StartCoroutine runs the first step before it returns; at about 60
    // frames a second that step is 1/60 = 0.017, rounded to 0.02. With no frame time it would be
    // 0, hence the frames stepped above.
    auto task = host->StartCoroutine(ImageLogo::FadeSprites(sprites, 1.0f, 0, 1, false));
    EXPECT_GT(sprite->color.a, 0) << "the first step runs at once";
    const std::vector<float> alphas = Trace(h, sprite, [&] { return !task; });
    EXPECT_FALSE(task) << "the fade ends";
    EXPECT_EQ(alphas.back(), 1.0f);
    int steps = 0;
    while (alphas[steps] != 1.0f) ++steps;
    // Entry 0 already holds the result of the first step, so index 59 is the 60th step. Rounding
    // does not bring the end forward by a step: 59/60 is 0.983 and rounds to 0.98, not to 1.
    EXPECT_NEAR(steps + 1, 60, 1) << "reaches 1 on about the 60th step";
    for (float a : alphas) EXPECT_TRUE(TwoDecimals(a)) << a;
    EXPECT_EQ(sprite->color.r, 1.0f) << "only the alpha changes";
}

TEST(SplashItems, FadeEdgeCases) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Logo");
    auto* sprite = go->AddComponent<SplashSpriteRenderer>();
    auto* host = go->AddComponent<Zorvik::TimelineSplashItem>();
    h.StepFrames(1);
    std::vector<Engine::Ref<SplashSpriteRenderer>> sprites{sprite};

    sprite->color = Engine::Color(0.2f, 0.3f, 0.4f, 0.5f);
    // The sprite starts at 0.5, which differs from the 0.7 asked for, so a fade that wrote its end
    // value before stopping would be noticed.
    EXPECT_FALSE(host->StartCoroutine(ImageLogo::FadeSprites(sprites, 1.0f, 0.7f, 0.7f, false)))
        << "equal alphas end at once";
    EXPECT_EQ(sprite->color.a, 0.5f) << "and leave the colour as it was";

    // An end with more decimals than the rounded steps can reach, and one
    // outside [0, 1]: both fades still end.
    for (float end : {0.333f, 1.5f}) {
        auto task = host->StartCoroutine(ImageLogo::FadeSprites(sprites, 0.1f, 0, end, false));
        // A fade of 0.1 s takes about six frames, so ten are enough. If the fade waited for the
        // alpha to equal its end exactly, neither end value would ever be met.
        h.StepFrames(10);
        EXPECT_FALSE(task) << "end " << end;
    }
    // The last fade aimed at 1.5 and left 1, so the alpha is held within [0, 1].
    EXPECT_EQ(sprite->color.a, 1.0f);
    // A progress of 2 counts as 1: the result is 0.333 rounded to 0.33, not 0.67.
    EXPECT_FLOAT_EQ(ImageLogo::FadeAlpha(0, 0.333f, 2.0), 0.33f);
    // 0.125 is exact in binary and lies halfway between two steps: 12.5 goes to the even 12.
    // Rounding halves up would give 0.13, while the 0.135 below comes out as 0.14 under either
    // rule.
    EXPECT_FLOAT_EQ(ImageLogo::FadeAlpha(0, 1, 0.125), 0.12f) << "halves to even";
    EXPECT_FLOAT_EQ(ImageLogo::FadeAlpha(0, 1, 0.135), 0.14f);
}

TEST(SplashItems, FadeDestroysTheSpritesHolderWhenAsked) {
    ZorvikTest::RuntimeHarness h;
    // Held in a Ref because it tests false once the object is destroyed; a raw pointer would not
    // show that.
    Engine::Ref<Engine::GameObject> holder = Engine::GameObject::Create("Holder");
    auto* spriteObject = Engine::GameObject::Create("Sprite", holder->transform());
    auto* sprite = spriteObject->AddComponent<SplashSpriteRenderer>();
    // The host stands outside the holder, so the fade does not destroy the object its own
    // coroutine runs on.
    auto* host = Engine::GameObject::Create("Host")->AddComponent<Zorvik::TimelineSplashItem>();
    h.StepFrames(1);
    std::vector<Engine::Ref<SplashSpriteRenderer>> sprites{sprite};
    host->StartCoroutine(ImageLogo::FadeSprites(sprites, 0, 1, 0, true));
    h.StepFrames(2);
    EXPECT_FALSE(holder);
}

TEST(SplashItems, TimelineItemWithoutATimelineStopsAfterItsFrames) {
    ZorvikTest::RuntimeHarness h;
    auto* item = Engine::GameObject::Create("Item")->AddComponent<Zorvik::TimelineSplashItem>();
    h.StepFrames(1);
    item->Run();
    EXPECT_TRUE(item->isRunning());
    h.StepFrames(2);
    EXPECT_FALSE(item->isRunning());

    auto* timeline = item->gameObject()->AddComponent<Engine::PlayableDirector>();
    // Switched off so that Run, and not the director itself, starts the timeline.
    timeline->playOnAwake = false;
    timeline->playableAsset = std::make_shared<Engine::TimelineAsset>("Title");
    timeline->playableAsset->duration = 0.5;
    item->timeline = timeline;
    item->Run();
    h.StepFrames(3);
    // The item's own flag is down again after its few frames, but isRunning also counts a timeline
    // that is still playing. Code that waits for an item has to ask isRunning; the flag alone
    // would cut the title short.
    EXPECT_FALSE(item->splashIsRunning);
    EXPECT_TRUE(item->isRunning()) << "runs while the timeline plays";
    h.StepSeconds(0.5);
    EXPECT_FALSE(item->isRunning());
}

TEST(SplashItems, ImageLogoHoldsUntilALongIdentSoundEnds) {
    ZorvikTest::RuntimeHarness h;
    Engine::GameObject* go = nullptr;
    ImageLogo* logo = nullptr;
    // Everything is put together inside Build, so that the logo wakes with its image, sound and
    // fade time already set.
    h.Build([&] {
        go = Engine::GameObject::Create("Logo");
        logo = go->AddComponent<ImageLogo>();
        auto* image = Engine::GameObject::Create("Image", go->transform())->AddComponent<SplashSpriteRenderer>();
        auto* ident = Engine::GameObject::Create("Ident", go->transform())->AddComponent<Engine::AudioSource>();
        ident->SetEnabled(false);
        // 4 * 48000 samples on one channel at 48000 a second last 4 s, well beyond the 1.85 s of
        // fade-in and hold, so the sound decides when the fade-out starts.
        ident->clip = Engine::AudioClip::Create("Ident", 4 * 48000, 1, 48000, false);
        logo->image = image;
        logo->identAudio = ident;
        logo->fadeDuration = 0.5f;
    });
    h.StepFrames(1);
    logo->Run();
    EXPECT_TRUE(logo->identAudio->isPlaying());
    const double start = Engine::Time::time();
    double fadeOutBegan = -1;
    h.RunUntil(
        [&] {
            // An alpha strictly between 0 and 1 occurs in the fade-in as well. That one is over
            // after about 0.5 s, so looking only after 1 s leaves the fade-out. The first hit is
            // kept; without one the value stays at -1 and the check below fails.
            if (fadeOutBegan < 0 && logo->image->color.a < 1.0f && logo->image->color.a > 0 &&
                Engine::Time::time() - start > 1)
                fadeOutBegan = Engine::Time::time() - start;
            return !logo->isRunning();
        },
        600);
    EXPECT_GE(fadeOutBegan, 4.0) << "the fade-out waits for the sound, not only 0.5 + 1.35 s";
    EXPECT_LT(fadeOutBegan, 4.1);
    EXPECT_EQ(logo->image->color.a, 0.0f);
    EXPECT_FALSE(logo->image->enabled()) << "the renderer is switched off";
}

TEST(SplashItems, LozengeLogoSpawnsAndLightsItsLozenges) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::LozengeLogo* logo = nullptr;
    Engine::GameObject* lozenge = nullptr;
    h.Build([&] {
        auto* go = Engine::GameObject::Create("Lozenges");
        logo = go->AddComponent<Zorvik::LozengeLogo>();
        lozenge = Engine::GameObject::Create("Lozenge", go->transform());
        lozenge->AddComponent<SplashSpriteRenderer>();
        logo->PersistantLozenge = lozenge;
        logo->LozengeRenderer = lozenge->GetComponent<SplashSpriteRenderer>();
        // Of the five colours the last, cyan, ends up on the final lozenge, which leaves four for
        // the spawned ones.
        logo->Colors = {Engine::Color::red, Engine::Color::green, Engine::Color::blue, Engine::Color::yellow,
                        Engine::Color::cyan};
        logo->fadeDuration = 0.2f;
    });
    h.StepFrames(1);
    logo->Run();

    // Checked straight after Run with no frame in between: the lozenges are spawned within the
    // call, still transparent.
    ASSERT_EQ(logo->dynamicLozenges.size(), 4u);
    // Each lozenge is turned 80 degrees back from the one before: 340 - 80 * i gives 340, 260, 180
    // and 100, and the final lozenge continues the row with 20.
    const float expected[] = {340, 260, 180, 100};
    for (int i = 0; i < 4; ++i) {
        const auto& l = logo->dynamicLozenges[i];
        ASSERT_TRUE(l);
        EXPECT_EQ(l->gameObject()->name(), "Lozenge (" + std::to_string(i) + ")");
        EXPECT_EQ(l->sortingOrder, i);
        EXPECT_EQ(l->color.a, 0.0f);
        EXPECT_NEAR(l->transform()->localEulerAngles().z, expected[i], 1e-3) << i;
    }
    ASSERT_TRUE(logo->finalLozenge);
    EXPECT_NEAR(logo->finalLozenge->transform()->localEulerAngles().z, 20, 1e-3);
    EXPECT_EQ(logo->finalLozenge->color.r, Engine::Color::cyan.r);

    // Lit one after another, 1.7 / 5 = 0.34 s apart, each fading over 0.3 s.
    std::vector<double> litAt(4, -1);
    const double start = Engine::Time::time();
    h.RunUntil(
        [&] {
            // Only the first moment at full alpha is kept, since a lozenge fades out again later.
            // Times are read once per frame, so a tolerance of 0.02 s is little more than one
            // frame.
            for (int i = 0; i < 4; ++i)
                if (litAt[i] < 0 && logo->dynamicLozenges[i]->color.a == 1.0f) litAt[i] = Engine::Time::time() - start;
            return litAt[3] >= 0;
        },
        200);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(litAt[i] - litAt[i - 1], 0.34, 0.02) << i;
    // One more interval, one more fade and 0.05 s to spare, 0.69 s in all: enough for the last
    // spawned lozenge to go dark and the final one to be fully lit.
    h.StepSeconds(0.34 + 0.3 + 0.05);
    EXPECT_EQ(logo->dynamicLozenges[3]->color.a, 0.0f) << "faded out";
    EXPECT_EQ(logo->finalLozenge->color.a, 1.0f);

    h.RunUntil([&] { return !logo->isRunning(); }, 600);
    h.StepFrames(1);
    EXPECT_FALSE(logo->PersistantLozenge) << "cleanup destroys the template and the spawned lozenges";
    EXPECT_FALSE(logo->finalLozenge);
}

TEST(SplashItems, LogoOverlaySurvivesSceneLoads) {
    ZorvikTest::RuntimeHarness h;
    Zorvik::LogoOverlay* overlay = Zorvik::LogoOverlay::Create();
    ASSERT_TRUE(overlay);
    // Survival is read off from where the overlay lives: in the scene that is kept across loads,
    // and as the one entry in the list of saved objects.
    EXPECT_EQ(overlay->gameObject()->scene(), Engine::SceneManager::GetDontDestroyOnLoadScene());
    EXPECT_EQ(Zorvik::SceneObjectExt::GetSavedObjects().size(), 1u);
    EXPECT_EQ(Zorvik::LogoOverlay::instance(), overlay);
}

}  // namespace
