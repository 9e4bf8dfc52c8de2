// The screen-coloured light layer on the probe fixture (four probes, three
// of them covered by the stored arrays, the screen at (0, 1, 5)): what the
// engine's probes hold while it runs with a black, a red or no base layer,
// and after it is disabled.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "experiences/lighting/DynamicLightProbeLayers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/LightProbeGroup.h"
#include "platform/render/LightProbes.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::DynamicLightProbeLayers;
using Zorvik::SphericalHarmonicsL2_Serializable;
using SH = Engine::SphericalHarmonicsL2;

// Compares the engine's light probes with values worked out from the layer component's stored
// coefficient arrays. The fixture loads a scene, waits until the component has cached its probes,
// and keeps the scene's own bake as the reference for restoring. Tests then set a colour, step a
// frame so that the component combines its layers, and read the probes back from the engine. The
// engine's probe list is shared state that the component overwrites while enabled, so tests
// disable it first wherever they need the original bake. A last test covers the stored form of the
// coefficients alone.
SH Stored(const std::vector<SphericalHarmonicsL2_Serializable>& a, std::size_t i) {
    SH sh;
    a[i].WriteTo(sh);
    return sh;
}

// Checks all 3 x 9 = 27 values, with a small tolerance because the expected sums may be rounded
// differently from the component's own.
void ExpectNear(const SH& actual, const SH& expected, const std::string& what) {
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(actual(c, k), expected(c, k), 1e-6f) << what << " channel " << c << " coefficient " << k;
}

struct Fixture {
    ZorvikTest::RuntimeHarness h;
    DynamicLightProbeLayers* layers = nullptr;
    std::vector<SH> baked;

    Fixture() {
        Engine::SceneManager::LoadScene("LightProbeFixture");
        // Looks the object up again on each pass, since it may not exist in the first frames;
        // layers stays null until it does.
        EXPECT_TRUE(h.RunUntil([&] {
            auto* go = Engine::GameObject::Find("ScreenLight");
            layers = go ? go->GetComponent<DynamicLightProbeLayers>() : nullptr;
            return layers && layers->CacheInitialised;
        }));
        // The scene's own bake, as the probes held it before the layer ran.
        baked = Engine::GameObject::Find("Probes")->GetComponent<Engine::LightProbeGroup>()->bakedProbes;
        h.StepFrames(2);
    }
    // What a probe inside the stored arrays holds for colour c.
    SH Expected(std::size_t i, const Engine::Color& c, bool withBase = true) const {
        // i must be below the arrays' size, three in the fixture scene. Each channel of the layer
        // is scaled by its own part of the colour: a red of 0.25 turns a layer value of 0.8 into
        // 0.2. Alpha is not used.
        SH layer = Stored(layers->layerLightCoefficients, i);
        SH out = withBase ? Stored(layers->baseLightCoefficients, i) : SH{};
        for (int k = 0; k < 9; ++k) {
            out(0, k) += layer(0, k) * c.r;
            out(1, k) += layer(1, k) * c.g;
            out(2, k) += layer(2, k) * c.b;
        }
        // The ambient share is added even without the base, so a black layer that ignores the bake
        // still leaves a thousandth of the ambient light.
        return out + Stored(layers->ambientLightCoefficients, i) * 0.001f;
    }
};

TEST(DynamicLightProbeLayers, TheFixtureBakesFromItsProbesAndStartsOnceTheyExist) {
    Fixture f;
    ASSERT_EQ(f.baked.size(), 4u);
    ASSERT_EQ(f.layers->baseLightCoefficients.size(), 3u);
    f.h.ExpectLogged("Lightprobe data is loaded");
    // The stored arrays are what the bake makes of the scene's own probes.
    DynamicLightProbeLayers* l = f.layers;
    // Copies, taken before ProcessProbes writes its new result into the same arrays.
    const auto stored = std::vector{l->baseLightCoefficients, l->layerLightCoefficients, l->ambientLightCoefficients};
    // The bake reads the engine's probes as they are: put the baked ones back first.
    l->SetEnabled(false);
    // Bakes all four probes, so the arrays grow from three entries to four; only the first three
    // have a stored counterpart to compare with.
    l->ProcessProbes();
    ASSERT_EQ(l->baseLightCoefficients.size(), 4u);
    for (std::size_t a = 0; a < 3; ++a) {
        const auto& now = a == 0 ? l->baseLightCoefficients : a == 1 ? l->layerLightCoefficients : l->ambientLightCoefficients;
        for (std::size_t i = 0; i < 3; ++i) ExpectNear(Stored(now, i), Stored(stored[a], i), "array " + std::to_string(a));
    }
    // The directional part points at the screen: brightest towards it.
    SH layer0 = Stored(l->layerLightCoefficients, 0);
    const Engine::Vector3 towards = Engine::Vector3(0, 1, 5).normalized();
    // The opposite direction serves as the control: light without a direction would give equal
    // values and fail.
    EXPECT_GT(layer0.Evaluate(towards).r, layer0.Evaluate(towards * -1.0f).r);
}

TEST(DynamicLightProbeLayers, RunningProbesAreTheBakePlusTheColouredLayerAndAWeakAmbient) {
    Fixture f;
    struct Case {
        const char* name;
        Engine::Color colour;
        bool ignoreBase;
    };
    const Case cases[] = {
        {"black", {0, 0, 0, 1}, false},
        {"black without the bake", {0, 0, 0, 1}, true},
        {"pure red", {1, 0, 0, 1}, false},
        {"a mixed colour, alpha unused", {0.25f, 0.5f, 0.75f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The component stays enabled from case to case, so a match with Expected, which knows
        // nothing of earlier colours, also shows that layers do not pile up over frames.
        f.layers->IgnoreBaseBake = c.ignoreBase;
        f.layers->layerColour = c.colour;
        f.h.StepFrames(1);
        const std::vector<SH> now = Engine::LightProbes::bakedProbes();
        ASSERT_EQ(now.size(), 4u);
        for (std::size_t i = 0; i < 3; ++i) ExpectNear(now[i], f.Expected(i, c.colour, !c.ignoreBase), "probe");
        EXPECT_EQ(now[3], SH{}) << "a probe beyond the stored arrays is black";
        EXPECT_TRUE(f.layers->layersChanged);
    }
    // Red adds the red channel of the screen light and nothing to green or blue.
    f.layers->IgnoreBaseBake = false;
    f.layers->layerColour = Engine::Color(1, 0, 0, 1);
    f.h.StepFrames(1);
    const SH red = Engine::LightProbes::bakedProbes()[1];
    f.layers->layerColour = Engine::Color(0, 0, 0, 1);
    f.h.StepFrames(1);
    const SH black = Engine::LightProbes::bakedProbes()[1];
    const SH layer = Stored(f.layers->layerLightCoefficients, 1);
    for (int k = 0; k < 9; ++k) {
        // Base and ambient are in both readings and cancel out, which leaves the layer's red times
        // 1. Green and blue go through the same sums both times, so they can be compared exactly.
        EXPECT_NEAR(red(0, k) - black(0, k), layer(0, k), 1e-6f);
        EXPECT_EQ(red(1, k), black(1, k));
        EXPECT_EQ(red(2, k), black(2, k));
    }
}

TEST(DynamicLightProbeLayers, DisablingRestoresTheBakeExactlyAndEnablingStartsBlack) {
    Fixture f;
    f.layers->layerColour = Engine::Color(0.9f, 0.3f, 0.1f, 1);
    f.h.StepFrames(1);
    // Makes sure the layer has really altered the probes; otherwise the restore below would pass
    // without doing anything.
    ASSERT_NE(Engine::LightProbes::bakedProbes()[0], f.baked[0]);
    f.h.ClearLog();
    f.layers->SetEnabled(false);
    f.h.ExpectLogged("Rewrote original values back in");
    const std::vector<SH> after = Engine::LightProbes::bakedProbes();
    // Compared exactly, without a tolerance: the cached values are to be written back, not
    // recovered by subtracting the layer.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(after[i], f.baked[i]) << "probe " << i;
    EXPECT_FALSE(f.layers->layersChanged);
    f.h.ClearLog();
    // Disabling twice must not restore twice, as the second time could overwrite probes that have
    // since changed.
    f.layers->SetEnabled(false);
    f.h.ExpectNotLogged("Rewrote original values back in");
    // Enabled again: the colour starts black whatever it was.
    f.layers->SetEnabled(true);
    EXPECT_EQ(f.layers->layerColour.r, 0.0f);
    f.h.StepFrames(1);
    ExpectNear(Engine::LightProbes::bakedProbes()[0], f.Expected(0, {0, 0, 0, 1}), "probe 0");
}

TEST(DynamicLightProbeLayers, AChangedProbeCountStopsTheCombineAndTheRevert) {
    Fixture f;
    f.layers->layerColour = Engine::Color(1, 1, 1, 1);
    f.h.StepFrames(1);
    const std::vector<SH> lit = Engine::LightProbes::bakedProbes();
    // Another scene's probes arrive: five probes, four cached.
    Engine::LightProbes::AddProbes({{9, 9, 9}}, {SH{}});
    // Going from white to black would darken the probes if the combine still ran, so unchanged
    // values prove that it was skipped.
    f.layers->layerColour = Engine::Color(0, 0, 0, 1);
    f.h.StepFrames(1);
    const std::vector<SH> now = Engine::LightProbes::bakedProbes();
    ASSERT_EQ(now.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(now[i], lit[i]) << "skipped silently";
    f.h.ExpectNoErrors();
    // Four cached values cannot be matched to five probes, so the revert logs an error and writes
    // none of them.
    f.layers->SetEnabled(false);
    f.h.ExpectLogged("Cached probes and baked probes are of unequal length, cannot revert.", Engine::LogType::Error);
    f.h.ExpectNotLogged("Rewrote original values back in");
    // ApplyLayerColour rebuilds the caches for the new count and applies once.
    f.h.ClearLog();
    f.layers->ApplyLayerColour(Engine::Color(0, 0, 0, 1));
    f.h.ExpectLogged("Wrote new probe colours");
    ExpectNear(Engine::LightProbes::bakedProbes()[2], f.Expected(2, {0, 0, 0, 1}), "probe 2");
    // Index 4 is the added probe; it lies past the three stored entries, so it is black like the
    // fourth.
    EXPECT_EQ(Engine::LightProbes::bakedProbes()[4], SH{});
}

TEST(DynamicLightProbeLayers, WithoutProbesTheTaskWaitsAndNothingIsWritten) {
    ZorvikTest::RuntimeHarness h;
    DynamicLightProbeLayers* layers = nullptr;
    // Made in code and not from a scene, so the component has neither probes to cache nor stored
    // arrays.
    h.Build([&] { layers = Engine::GameObject::Create("Layers")->AddComponent<DynamicLightProbeLayers>(); });
    h.StepFrames(30);
    EXPECT_FALSE(layers->CacheInitialised);
    h.ExpectNotLogged("Lightprobe data is loaded");
    // The first probe appears only now, after 30 frames of waiting, and two frames are enough for
    // the task to notice it.
    Engine::LightProbes::AddProbes({{0, 0, 0}}, {SH{}});
    h.StepFrames(2);
    EXPECT_TRUE(layers->CacheInitialised);
    // The cache takes its size from the engine's probes, not from the stored arrays, which are
    // empty here.
    EXPECT_EQ(layers->baseCached.size(), 1u);
    EXPECT_EQ(Engine::LightProbes::bakedProbes()[0], SH{}) << "no stored arrays: the probe is black";
}

// Scene data keeps the coefficients coefficient-major, channel-minor.
TEST(SphericalHarmonicsL2_Serializable, KeysNameChannelThenCoefficientInCoefficientMajorOrder) {
    SH sh;
    // 10 * c + k lets each value name its place: channel 2, coefficient 8 holds 28. In the stored
    // array it sits at 3 * k + c = 26, and channel 0, coefficient 1 at 3.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k) sh(c, k) = static_cast<float>(10 * c + k);
    SphericalHarmonicsL2_Serializable s;
    s.CopyFrom(sh);
    EXPECT_EQ(s.coefficients[0], 0.0f);
    EXPECT_EQ(s.coefficients[1], 10.0f) << "coefficients10 second";
    EXPECT_EQ(s.coefficients[3], 1.0f) << "coefficients01 fourth";
    EXPECT_EQ(s.coefficients[26], 28.0f);
    EXPECT_STREQ(SphericalHarmonicsL2_Serializable::KeyOf(2, 8), "coefficients28");
    const nlohmann::json j = s;
    EXPECT_EQ(j.at("coefficients21").get<float>(), 21.0f);
    SphericalHarmonicsL2_Serializable back = j.get<SphericalHarmonicsL2_Serializable>();
    EXPECT_EQ(back, s);
    SH target;
    target(0, 0) = 99;
    SphericalHarmonicsL2_Serializable{}.WriteTo(target);
    EXPECT_EQ(target, SH{}) << "WriteTo clears first";
    // The JSON library's own type error is not a std::invalid_argument, so the conversion has to
    // check for a number itself.
    EXPECT_THROW((void)nlohmann::json({{"coefficients00", "x"}}).get<SphericalHarmonicsL2_Serializable>(),
                 std::invalid_argument);
}

}  // namespace
