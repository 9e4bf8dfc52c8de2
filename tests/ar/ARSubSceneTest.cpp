// A shipped experience's AR sub-scene as the app loads it in AR: the
// experience names it under the "AR" tag, and loaded beside the experience
// it brings the AR environment (with its floor point and light) and the
// distance audio, which the scene placement finds and makes active; its
// unload takes the distance audio with it and the mixer back to 1.

#include <gtest/gtest.h>

#include "ar/ARAudioManager.h"
#include "ar/ARPlacementWorld.h"
#include "audio/ZorvikMixer.h"
#include "experiences/MultiSceneLite.h"
#include "foundation/EventHandlers.h"
#include "net/sessions/ExperienceCatalogue.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"

namespace {

TEST(ARSubScene, TheArcticLoadsItsARSceneUnderTheARTagWithEnvironmentAndDistanceAudio) {
    ARTest::ARPlacementWorld w(false);
    auto arctic = Engine::Resources::LoadJson("scenes/Arctic");
    ASSERT_TRUE(arctic);
    const nlohmann::json& multi = (*arctic)["objects"][0]["components"][0];
    ASSERT_EQ(multi["type"], "Zorvik.MultiSceneLite");
    EXPECT_EQ(multi["fields"]["subScenesTags"], nlohmann::json::array({"AR"}));
    EXPECT_EQ(multi["fields"]["subSceneNames"], nlohmann::json::array({"ArcticAR"}));

    auto* mixer = Engine::GameObject::Create("Audio")->AddComponent<Zorvik::ZorvikMixer>();
    w.EnterAR();
    Engine::SceneManager::LoadScene("ArcticAR", Engine::LoadSceneMode::Additive);
    w.h.StepFrames(1);
    Zorvik::ExperienceCatalogue::Loaded loaded;
    Zorvik::EventHandlers::Send(loaded);
    Zorvik::AREnvironment* env = w.scene().CurrentAREnvironment.get();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->gameObject()->scene().name(), "ArcticAR");
    ASSERT_NE(env->FloorTransform(), nullptr);
    EXPECT_FLOAT_EQ(env->m_default_scale, 1);
    EXPECT_TRUE(env->m_ambient_estimate);
    EXPECT_NE(env->gameObject()->GetComponent<Zorvik::ARAudioManager>(), nullptr);
    w.h.StepFrames(3);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "ArcticAR") << "made active a frame later";
    EXPECT_LT(mixer->arSFXVolumeMultiplier(), 1) << "the parked body stands far away";

    Engine::SceneManager::UnloadSceneAsync("ArcticAR");
    ASSERT_TRUE(w.h.RunUntil([&] { return Engine::Object::FindObjectOfType<Zorvik::ARAudioManager>() == nullptr; }, 30));
    EXPECT_FLOAT_EQ(mixer->arSFXVolumeMultiplier(), 1);
    EXPECT_FLOAT_EQ(mixer->arVOIPVolumeMultiplier(), 1);
}

}  // namespace
