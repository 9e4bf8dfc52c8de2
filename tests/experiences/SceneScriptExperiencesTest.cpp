// The scene-script test experiences load as scene data and their scripts
// find every named partner: no partner error, and each scene's props move.

#include <gtest/gtest.h>

#include <string>

#include "audio/SceneSoundRig.h"
#include "experiences/scene/CESHoldingPatternAudio.h"
#include "experiences/scene/FallingRocksAudio.h"
#include "experiences/scene/RandomlyAnimateSprite.h"
#include "experiences/scene/SpaceJunk.h"
#include "experiences/scene/pulsybox.h"
#include "experiences/scene/waterdrip.h"
#include "experiences/timeline/TimelineSync.h"
#include "platform/animation/NavMeshAgent.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/ui/Text.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace {

using Engine::GameObject;

// Loads a scene, runs it for three seconds and fails on any error line that contains one of the
// listed texts. Other errors do not fail here. Capture is switched on before the load, so that
// messages from the scripts' first moments are included.
void LoadAndRun(SceneSound::Rig& rig, const std::string& name) {
    rig.h.Log().SetCapture(true);
    rig.h.Build([&] { Engine::SceneManager::LoadScene(name); });
    rig.h.StepSeconds(3);
    for (const char* error : {"Both the zorvik audio clip", "No rock crack clip", "No falling rock sound object",
                              "Game object to try a check is moving", "Audio Sources are null"})
        for (const std::string& line : rig.h.Messages(Engine::LogType::Error))
            EXPECT_EQ(line.find(error), std::string::npos) << line;
}

// The two sound members are filled by the script, not by this test, so they show that its lookups
// worked. The trigger is read through the script's own particle system pointer.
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
    auto* glow = GameObject::Find("Glow")->GetComponent<Zorvik::RandomlyAnimateSprite>();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->maxSprites, 8) << "the glow's sprite sheet has 4 x 2 frames";
    EXPECT_TRUE(glow->SFX_Player) << "its sound container was found";
}

TEST(SceneScriptExperiences, SpaceportsPropsRun) {
    SceneSound::Rig rig;
    LoadAndRun(rig, "Spaceport");
    auto* junk = GameObject::Find("Junk")->GetComponent<Zorvik::SpaceJunk>();
    // State 0 would mean that the junk's first update had not run. Three seconds are shorter than
    // its shortest hidden wait of 6 s, so state 1 is enough here.
    EXPECT_GE(junk->state, 1);
    // The road rolls towards negative z, so a value below 0 shows that its segments were found and
    // are moving.
    EXPECT_LT(GameObject::Find("Road1")->transform()->position().z, 0.0f);
}

TEST(SceneScriptExperiences, TheTheatresHoldingPatternFindsTheShowsAudioTimeline) {
    SceneSound::Rig rig;
    LoadAndRun(rig, "Theatre");
    auto* holding = GameObject::Find("Holding")->GetComponent<Zorvik::CESHoldingPatternAudio>();
    ASSERT_NE(holding, nullptr);
    EXPECT_TRUE(holding->HasAudioTimeline());
}

// Steps one run of the show through its clips: the marquee has changed by 0.5 s, the usher is on
// the way by 1.5 s, and by 4.5 s the marquee is back to its plain look and the usher has arrived.
// A second run then shows that the usher is sent anew.
TEST(SceneScriptExperiences, TheTheatresStageShowSwitchesItsMarqueeAndSendsTheUsherOncePerRun) {
    SceneSound::Rig rig;
    LoadAndRun(rig, "Theatre");
    for (const std::string& line : rig.h.Messages(Engine::LogType::Warning))
        EXPECT_EQ(line.find("reference"), std::string::npos) << line;
    // The host's start through TimelineSync needs a session (tested with
    // sessions elsewhere); here the director plays as the sync starts it.
    GameObject::Find("Show")->GetComponent<Zorvik::TimelineSync>()->SetEnabled(false);
    auto* show = GameObject::Find("StageShow")->GetComponent<Engine::PlayableDirector>();
    auto* marquee = GameObject::Find("Marquee")->GetComponent<Engine::Text>();
    auto* usher = GameObject::Find("Usher")->GetComponent<Engine::NavMeshAgent>();
    // The usher's destination comes from this object's position, which is why the test moves it
    // between the checks.
    Engine::Transform* aisle = GameObject::Find("Aisle")->transform();
    ASSERT_TRUE(show && marquee && usher);
    EXPECT_NE(GameObject::Find("StageLights")->GetComponent<Zorvik::pulsybox>(), nullptr);

    show->Play();
    rig.h.StepSeconds(0.5);
    EXPECT_EQ(marquee->text, "Tonight: The Tempest");
    EXPECT_EQ(marquee->fontSize, 20);
    EXPECT_FLOAT_EQ(marquee->color.g, 0.8f);
    EXPECT_FALSE(usher->hasPath()) << "the usher's clip starts at 1 s";

    // Brings the show to 1.5 s, half a second after the usher's clip began: long enough to have a
    // path and to have started along x.
    rig.h.StepSeconds(1.0);
    ASSERT_TRUE(usher->hasPath());
    EXPECT_EQ(usher->destination(), Engine::Vector3(3, 0, -6));
    EXPECT_GT(usher->transform()->position().x, 0.0f);
    // Moved in the middle of the run to tell a destination fixed when the clip starts from one
    // that follows the aisle. The usher must still end at x = 3.
    aisle->SetPosition({-3, 0, -6});
    rig.h.StepSeconds(3.0);
    // The marquee's clip has ended by now, and text, size and colour must all have been put back.
    EXPECT_EQ(marquee->text, "Now showing");
    EXPECT_EQ(marquee->fontSize, 14);
    EXPECT_EQ(marquee->color, Engine::Color(1, 1, 1, 1));
    EXPECT_EQ(usher->destination(), Engine::Vector3(3, 0, -6)) << "sent once per run of the show";
    EXPECT_NEAR(usher->transform()->position().x, 3.0f, 1e-4f) << "arrived";

    // Stopping first makes the next Play a new run from the beginning. After 1.5 s it has passed
    // the start of the usher's clip again, and this time the aisle's new position is picked up.
    show->Stop();
    show->Play();  // a new run sends the usher again
    rig.h.StepSeconds(1.5);
    EXPECT_EQ(usher->destination(), Engine::Vector3(-3, 0, -6));
}

}  // namespace
