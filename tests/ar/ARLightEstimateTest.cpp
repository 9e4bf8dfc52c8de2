// The light estimate from the platform's pixel intensity through the
// adapter's estimator and AR support's mapping into the global shader value,
// the environment's light and material properties, estimation switched off,
// and the particles of an environment scaled to nothing.

#include <gtest/gtest.h>

#include <memory>

#include "ar/ARAmbientEstimatePasser.h"
#include "ar/ARPlacementWorld.h"
#include "ar/GoogleARAmbient.h"
#include "foundation/EventHandlers.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"

namespace {

using ARTest::ARPlacementWorld;

float Global() { return Engine::Shader::GetGlobalFloat("_GlobalLightEstimation"); }

// The environment with its own light and a material property that follows
// the estimate, in AR after a load.
struct Lit : ARPlacementWorld {
    Engine::Light* light = nullptr;
    Engine::MeshRenderer* renderer = nullptr;
    Lit() {
        light = Engine::GameObject::Create("ARLight", root->transform())->AddComponent<Engine::Light>();
        // The light and the pairs are set on the environment before the load event at the end of
        // this constructor, because the load is when the estimator takes the environment's light.
        env->m_ambient_estimate = Engine::Ref<Engine::Light>(light);
        renderer = Engine::GameObject::Create("Ice", root->transform())->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterials({std::make_shared<Engine::Material>(std::string("Ice"))});
        Zorvik::ARAmbientEstimatePasser pair;
        pair.m_renderer = Engine::Ref<Engine::Renderer>(renderer);
        pair.m_property_name = "_Glow";
        env->m_light_estimate_pairs.push_back(pair);
        // One without a renderer is skipped.
        env->m_light_estimate_pairs.push_back(Zorvik::ARAmbientEstimatePasser{});
        // AR has to be entered before the event is sent: a load outside AR leaves the estimator's
        // light unchanged, as a later test checks.
        EnterAR();
        Zorvik::ExperienceCatalogue::Loaded loaded;
        Zorvik::EventHandlers::Send(loaded);
    }
    // A property that was never written reads as -1, which no estimate here equals, so a pair that
    // was not applied fails the comparison.
    float Glow() { return renderer->materials().front()->GetFloat("_Glow").value_or(-1); }
};

TEST(ARLightEstimate, PixelIntensityBecomesTheEstimateAndItsMappingTheGlobalValue) {
    struct Case {
        float intensity, estimate, global;
    };
    // The first three rows lie on straight lines: the estimate is 0.8 * intensity / 0.18, so 0.09
    // gives 0.4, and the global value is 0.5 + estimate / 2, so 0.4 gives 0.7. The last row leaves
    // both lines: three times 0.18 gives 1.2 instead of 2.4, and the global value equals the
    // estimate where the line would give 1.1.
    const Case cases[] = {{0, 0, 0.5f}, {0.09f, 0.4f, 0.7f}, {0.18f, 0.8f, 0.9f}, {0.54f, 1.2f, 1.2f}};
    Lit w;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intensity);
        w.script().pixelIntensity = c.intensity;
        // The tolerance is 1e-5 after two frames, so a slow blend from the previous row's value
        // would fail here.
        w.h.StepFrames(2);
        EXPECT_NEAR(w.adapter->getAmbientLightEstimate(), c.estimate, 1e-5f);
        EXPECT_NEAR(Global(), c.global, 1e-5f);
        EXPECT_NEAR(w.light->intensity, c.estimate, 1e-5f) << "the environment's light follows";
        EXPECT_NEAR(w.Glow(), c.estimate, 1e-5f) << "the raw estimate, unmapped";
    }
    // An extreme intensity must come out just under 1.6, which pins the upper limit of the curve.
    w.script().pixelIntensity = 1e6f;
    w.h.StepFrames(2);
    EXPECT_LT(w.adapter->getAmbientLightEstimate(), 1.6f);
    EXPECT_GT(w.adapter->getAmbientLightEstimate(), 1.59f);
    // Not tracking: the last value stays.
    const float last = w.adapter->getAmbientLightEstimate();
    // If the zero intensity were still read, the estimate would fall to 0 as in the first row.
    w.script().status = Engine::SessionStatus::LostTracking;
    w.script().pixelIntensity = 0;
    w.h.StepFrames(2);
    EXPECT_FLOAT_EQ(w.adapter->getAmbientLightEstimate(), last);
}

TEST(ARLightEstimate, EstimationOffGivesOneEverywhere) {
    Lit w;
    w.script().pixelIntensity = 0.05f;
    w.h.StepFrames(2);
    // The light must first be clearly dim, otherwise the value of 1 expected below could be left
    // over from before the switch.
    ASSERT_LT(w.light->intensity, 0.5f);
    w.adapter->m_ambient->m_light_estimator->setAmbientEstimationEnabled(false);
    // No frame is stepped before this check, so switching off has to write the global value
    // itself.
    EXPECT_FLOAT_EQ(Global(), 1);
    // A changed intensity and two more frames show that later updates do not overwrite the 1.
    w.script().pixelIntensity = 0.5f;
    w.h.StepFrames(2);
    EXPECT_FLOAT_EQ(Global(), 1);
    EXPECT_FLOAT_EQ(w.adapter->getAmbientLightEstimate(), 1);
    EXPECT_FLOAT_EQ(w.light->intensity, 1);
    EXPECT_FLOAT_EQ(w.Glow(), 1);
}

TEST(ARLightEstimate, ALoadOutsideARLeavesTheLightAsItWas) {
    Lit w;
    ASSERT_EQ(w.adapter->m_ambient->m_light.get(), w.light);
    w.LeaveAR();
    Engine::Light* other = Engine::GameObject::Create("Other")->AddComponent<Engine::Light>();
    w.env->m_ambient_estimate = Engine::Ref<Engine::Light>(other);
    Zorvik::ExperienceCatalogue::Loaded loaded;
    Zorvik::EventHandlers::Send(loaded);
    EXPECT_EQ(w.adapter->m_ambient->m_light.get(), w.light);
}

TEST(ARLightEstimate, AnEnvironmentScaledToNothingHidesItsParticlesAndEachChangeAppliesOnce) {
    ARPlacementWorld w;
    auto* snow = Engine::GameObject::Create("Snow", w.root->transform());
    snow->AddComponent<Engine::ParticleSystem>();
    w.h.StepFrames(2);
    ASSERT_EQ(w.env->ChildSystems().size(), 1u);
    // One zero axis is enough to make the scale unusable.
    w.root->transform()->SetLocalScale(Engine::Vector3(1, 0, 1));
    w.h.StepFrames(1);
    EXPECT_FALSE(snow->activeSelf());
    // Switched on by hand, the object would be off again within three frames if the environment
    // applied its state every frame.
    snow->SetActive(true);
    w.h.StepFrames(3);
    EXPECT_TRUE(snow->activeSelf()) << "still unusable: nothing applied again";
    w.root->transform()->SetLocalScale(Engine::Vector3(1, 1e-7f, 1));
    // Switched off by hand first, so only the environment's reaction to the new scale can turn it
    // on.
    snow->SetActive(false);
    w.h.StepFrames(1);
    EXPECT_TRUE(snow->activeSelf()) << "1e-7 is usable";
}

}  // namespace
