// The light-probe set: probes a scene adds need re-tetrahedralisation, which
// completes in a later frame unless held back; the set is written whole.
// Quality levels: names, selection and the shadow settings.

#include "platform/render/LightProbes.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/LightProbeGroup.h"
#include "platform/render/QualitySettings.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::LightProbes;

TEST(LightProbes, AddedProbesAskForATetrahedralisationThatCompletesLaterUnlessHeld) {
    ZorvikTest::RuntimeHarness h;
    int needs = 0, completed = 0;
    LightProbes::AddNeedsRetetrahedralization([&] { ++needs; });
    const int done = LightProbes::AddTetrahedralizationCompleted([&] { ++completed; });
    // A group added in code wakes at once, before fields could be set: its
    // (empty) set still asks; scene data sets the positions before the wake.
    h.Build([] {
        Engine::GameObject::Create("Probes")->AddComponent<Engine::LightProbeGroup>();
        Engine::GameObject::Create("More")->AddComponent<Engine::LightProbeGroup>();
    });
    EXPECT_EQ(needs, 2);
    LightProbes::SetHoldTetrahedralization(true);
    LightProbes::TetrahedralizeAsync();
    h.StepFrames(5);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(LightProbes::tetrahedralizationPending());
    LightProbes::SetHoldTetrahedralization(false);
    LightProbes::TetrahedralizeAsync();
    h.StepFrames(1);
    EXPECT_EQ(completed, 1) << "two requests complete as one";
    LightProbes::RemoveTetrahedralizationCompleted(done);
    LightProbes::TetrahedralizeAsync();
    h.StepFrames(1);
    EXPECT_EQ(completed, 1);
}

TEST(LightProbes, TheBakedSetIsACopyWrittenWholeAndHarmonicsAddLight) {
    ZorvikTest::RuntimeHarness h;
    LightProbes::AddProbes({{0, 0, 0}, {1, 0, 0}}, std::vector<Engine::SphericalHarmonicsL2>(2));
    auto probes = LightProbes::bakedProbes();
    ASSERT_EQ(probes.size(), 2u);
    probes[1].AddAmbientLight(0.5f, 0.25f, 0);
    EXPECT_EQ(LightProbes::bakedProbes()[1](0, 0), 0) << "a copy";
    LightProbes::SetBakedProbes({probes[0]});
    EXPECT_EQ(LightProbes::bakedProbes()[1](0, 0), 0) << "an array of another length is ignored";
    LightProbes::SetBakedProbes(probes);
    EXPECT_FLOAT_EQ(LightProbes::bakedProbes()[1](0, 0), 0.5f * Engine::SphericalHarmonicsL2::kAmbient);
    EXPECT_FLOAT_EQ(LightProbes::bakedProbes()[1](1, 0), 0.25f * Engine::SphericalHarmonicsL2::kAmbient);
    Engine::SphericalHarmonicsL2 sh;
    sh.AddDirectionalLight({0, 2, 0}, 1, 0, 0);
    EXPECT_FLOAT_EQ(sh(0, 1), Engine::SphericalHarmonicsL2::kY1) << "the direction is normalised";
    EXPECT_FLOAT_EQ(sh(1, 1), 0.0f);
}

// The basis constants are right when lights read back as physics says: a
// uniform light is the same from everywhere, and a direction's band-limited
// delta sums (2l + 1) / 4 pi over the bands towards it (9 / 4 pi) and
// alternates in sign away from it (3 / 4 pi).
TEST(LightProbes, HarmonicsReadBackAmbientAndDirectionalLightInTheRealBasis) {
    constexpr float kPi = 3.14159265f;
    Engine::SphericalHarmonicsL2 ambient;
    ambient.AddAmbientLight(Engine::Color(0.5f, 0.25f, 1, 1));
    const Engine::Vector3 dirs[] = {{1, 0, 0}, {0, -1, 0}, {0.6f, 0, 0.8f}, {0, 0.8f, -0.6f}};
    for (const auto& n : dirs) {
        const Engine::Color c = ambient.Evaluate(n);
        EXPECT_NEAR(c.r, 0.5f, 1e-5f);
        EXPECT_NEAR(c.g, 0.25f, 1e-5f);
        EXPECT_NEAR(c.b, 1.0f, 1e-5f);
    }
    for (const auto& d : dirs) {
        Engine::SphericalHarmonicsL2 sh;
        sh.AddDirectionalLight(d, Engine::Color(1, 0, 0.5f, 1), 2.0f);
        EXPECT_NEAR(sh.Evaluate(d).r, 2 * 9 / (4 * kPi), 1e-5f);
        EXPECT_NEAR(sh.Evaluate(d).b, 9 / (4 * kPi), 1e-5f);
        EXPECT_NEAR(sh.Evaluate(d * -1.0f).r, 2 * 3 / (4 * kPi), 1e-5f);
        EXPECT_EQ(sh.Evaluate(d).g, 0.0f);
    }
    Engine::SphericalHarmonicsL2 sum = ambient + ambient * 2.0f;
    EXPECT_NEAR(sum.Evaluate({0, 0, 1}).r, 1.5f, 1e-5f);
    sum.Clear();
    EXPECT_EQ(sum, Engine::SphericalHarmonicsL2{});
}

TEST(QualitySettings, LevelsComeFromTheDeviceAndOutOfRangeChoicesAreIgnored) {
    ZorvikTest::RuntimeHarness h;
    EXPECT_EQ(Engine::QualitySettings::names(), (std::vector<std::string>{"Low", "Good", "HD"}));
    Engine::QualitySettings::SetQualityLevel(2);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);
    Engine::QualitySettings::SetQualityLevel(3);
    Engine::QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(Engine::QualitySettings::GetQualityLevel(), 2);
    Engine::QualitySettings::SetShadowCascades(3);
    EXPECT_EQ(Engine::QualitySettings::shadowCascades(), 1);
    Engine::QualitySettings::SetShadowCascades(4);
    EXPECT_EQ(Engine::QualitySettings::shadowCascades(), 4);
    EXPECT_FLOAT_EQ(Engine::QualitySettings::lodBias(), 1.0f);
}

}  // namespace
