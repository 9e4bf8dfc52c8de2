// The scene-script test experiences load as scene data and their scripts
// find every named partner: no partner error, and each scene's props move.

#include <gtest/gtest.h>

#include <string>

#include "audio/SceneSoundRig.h"
#include "experiences/scene/CESHoldingPatternAudio.h"
#include "experiences/scene/FallingRocksAudio.h"
#include "experiences/scene/SpaceJunk.h"
#include "experiences/scene/waterdrip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace {

using Engine::GameObject;

void LoadAndRun(SceneSound::Rig& rig, const std::string& name) {
    rig.h.Log().SetCapture(true);
    rig.h.Build([&] { Engine::SceneManager::LoadScene(name); });
    rig.h.StepSeconds(3);
    for (const char* error : {"Both the zorvik audio clip", "No rock crack clip", "No falling rock sound object",
                              "Game object to try a check is moving", "Audio Sources are null"})
        for (const std::string& line : rig.h.Messages(Engine::LogType::Error))
            EXPECT_EQ(line.find(error), std::string::npos) << line;
}

TEST(SceneScriptExperiences, MountainsideFindsItsRockSoundsAndSetsUpTheRockTrigger) {
    SceneSound::Rig rig;
    LoadAndRun(rig, "Mountainside");
    auto* rocks = GameObject::Find("Rocks")->GetComponent<Zorvik::FallingRocksAudio>();
    ASSERT_NE(rocks, nullptr);
    EXPECT_TRUE(rocks->m_rockFallingAudioGO);
    EXPECT_TRUE(rocks->m_rockCrackAudioSingleShot);
    EXPECT_TRUE(rocks->ps->trigger.enabled);
}

TEST(SceneScriptExperiences, GrottoDripsFromTheSceneLoadOn) {
    SceneSound::Rig rig;
    LoadAndRun(rig, "Grotto");
    auto* drip = GameObject::Find("Drip")->GetComponent<Zorvik::waterdrip>();
    ASSERT_NE(drip, nullptr);
    EXPECT_TRUE(drip->sfx) << "the drip sound's container was found";
    EXPECT_TRUE(drip->splashTimer);
}

TEST(SceneScriptExperiences, SpaceportsPropsRun) {
    SceneSound::Rig rig;
    LoadAndRun(rig, "Spaceport");
    auto* junk = GameObject::Find("Junk")->GetComponent<Zorvik::SpaceJunk>();
    EXPECT_GE(junk->state, 1);
    EXPECT_LT(GameObject::Find("Road1")->transform()->position().z, 0.0f);
}

TEST(SceneScriptExperiences, TheTheatresHoldingPatternFindsTheShowsAudioTimeline) {
    SceneSound::Rig rig;
    LoadAndRun(rig, "Theatre");
    auto* holding = GameObject::Find("Holding")->GetComponent<Zorvik::CESHoldingPatternAudio>();
    ASSERT_NE(holding, nullptr);
    EXPECT_TRUE(holding->HasAudioTimeline());
}

}  // namespace
