// The sub-scene pass of an experience: which sub-scenes the live tags want,
// loading them together, waiting for the light probes, the completion
// signal, and an invalid expression that must not stall the pass.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "experiences/ExperienceWorld.h"
#include "experiences/GraphicsQuality.h"
#include "experiences/MultiSceneLite.h"
#include "foundation/DelayStartExt.h"
#include "platform/engine/Application.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/render/LightProbes.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "storage/SQLiteQuery.h"
#include "support/RealityScript.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace {

using namespace Zorvik;
using ZorvikTest::ExperienceWorld;

// "Snow" and its sub-scenes; "SnowSD" brings light probes.
void WriteSnow(ZorvikTest::ExperienceResources& r, const std::string& tags) {
    // The tags, paths and names are parallel lists, so entry n of each describes the same
    // sub-scene. The tags argument is pasted in as raw JSON and must be an array with one entry
    // for each of the six paths.
    r.Write("scenes/Snow.json",
            R"({"name":"Snow","objects":[{"name":"MultiSceneLite","components":[{"type":"Zorvik.MultiSceneLite","fields":{)"
            R"("subScenesTags":)" + tags + R"(,)"
            R"("subScenePaths":["scenes/SnowHD.json","scenes/SnowSD.json","scenes/SnowAR.json","scenes/SnowAll.json","","scenes/SnowBad.json"],)"
            R"("subSceneNames":["SnowHD","SnowSD","SnowAR","SnowAll","SnowNone","SnowBad"]}}]},)"
            R"({"name":"Snow","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Snow"}}]}]})");
    // SnowNone and SnowBad get real scene files as well, so a pass that wrongly wanted them could
    // load them and the checks would notice, instead of failing quietly on an absent file.
    for (const char* name : {"SnowHD", "SnowAR", "SnowAll", "SnowNone", "SnowBad"})
        r.Write(std::string("scenes/") + name + ".json",
                std::string(R"({"name":")") + name + R"(","objects":[{"name":")" + name + R"(Object"}]})");
    r.Write("scenes/SnowSD.json",
            R"({"name":"SnowSD","objects":[{"name":"Probes","components":[{"type":"Engine.LightProbeGroup",)"
            R"("fields":{"probePositions":[[0,1,0],[1,1,0]]}}]}]})");
}

// By index: SnowHD wants HD, SnowSD wants HD to be off, SnowAR wants AR, SnowAll has no condition,
// SnowNone has a tag but an empty path, and SnowBad has an unclosed bracket that cannot be
// evaluated.
const char* kTags = R"(["HD","!HD","AR","","HD","(HD"])";

// The scene files are written before a test loads anything. The scene callback captures this
// object, so a Pass has to stay where it was built while scenes load. The map keeps the frame in
// which each scene arrived, which is how tests tell sub-scenes activated together from ones
// activated one after another.
struct Pass {
    ExperienceWorld w{false};
    std::map<std::string, std::int64_t> loadedAt;
    Pass() {
        WriteSnow(w.resources, kTags);
        Engine::SceneManager::AddSceneLoaded(
            [this](Engine::Scene s, Engine::LoadSceneMode) { loadedAt[s.name()] = Engine::Time::frameCount(); });
    }
    // Asks for the scene as it stands now. The map would not do, since its entries stay after a
    // scene has been unloaded.
    bool Loaded(const std::string& name) { return w.SceneOf(name).IsValid(); }
};

// No quality or reality is set here, so HD, AR and DR are all false. That makes "!HD" true and
// "HD" and "AR" false, and the empty expression counts as wanted, which leaves SnowSD and SnowAll.
TEST(MultiSceneLite, SDWantsTheNegatedAndUntaggedSubScenesActivatedTogether) {
    Pass p;
    ASSERT_TRUE(p.w.library->Load("Snow"));
    p.w.Settle();
    ASSERT_NE(MultiSceneLite::instance(), nullptr);
    EXPECT_TRUE(MultiSceneLite::instance()->LoadHasFinished);
    EXPECT_TRUE(p.Loaded("SnowSD"));
    EXPECT_TRUE(p.Loaded("SnowAll"));
    EXPECT_FALSE(p.Loaded("SnowHD"));
    EXPECT_FALSE(p.Loaded("SnowAR"));
    EXPECT_FALSE(p.Loaded("SnowNone")) << "an empty path is never loaded";
    EXPECT_FALSE(p.Loaded("SnowBad"));
    EXPECT_EQ(p.loadedAt.at("SnowSD"), p.loadedAt.at("SnowAll")) << "activated in one frame";
    EXPECT_FALSE(DelayStartExt::sceneLoadActive());
    // The broken expression costs only its own sub-scene: it is logged as an error, SnowBad stays
    // out, and the pass still reaches its finish.
    p.w.h.ExpectLogged("Error: Failed to evaluate '(HD': Missing ')'", Engine::LogType::Error);
    p.w.h.ExpectLogged("MultiSceneLite: Evaluating subscenes, {HD=False,AR=False,DR=False}");
    p.w.h.ExpectLogged("Experience.RegisterWhenLoadComplete - LoadHasFinished:True");
    // Index 1 is SnowSD, whose expression is "!HD". The tag counts as present even though it is
    // negated there.
    EXPECT_TRUE(MultiSceneLite::instance()->SubsceneHasTag(1, "HD"));
    EXPECT_EQ(Engine::Application::backgroundLoadingPriority(), Engine::ThreadPriority::Normal);
}

TEST(MultiSceneLite, HDAndARLiveTagsLoadTheirSubScenes) {
    Pass p;
    p.w.h.Build([] {
        auto* db = Engine::GameObject::Create("Database");
        Engine::Object::DontDestroyOnLoad(db);
        db->AddComponent<Database>();
    });
    // The quality is chosen only after the database has opened and its preferences are ready.
    ASSERT_TRUE(p.w.h.RunUntil([] { return Database::instance()->HasOpened() && DBPrefs::ready(); }));
    GraphicsQuality::SetDesired(GraphicsQuality::HD);
    ZorvikTest::SetTargetReality(ZorvikDynamicReality::Reality::Augmented);
    // The comparison is on a vector, so the order counts too: HD comes before AR.
    EXPECT_EQ(MultiSceneLite::GetLiveTags(), (std::vector<std::string>{"HD", "AR"}));
    ASSERT_TRUE(p.w.library->Load("Snow"));
    p.w.Settle();
    EXPECT_TRUE(p.Loaded("SnowHD"));
    EXPECT_TRUE(p.Loaded("SnowAR"));
    EXPECT_TRUE(p.Loaded("SnowAll"));
    EXPECT_FALSE(p.Loaded("SnowSD"));
    EXPECT_EQ(p.loadedAt.at("SnowHD"), p.loadedAt.at("SnowAR"));
    p.w.h.ExpectLogged("MultiSceneLite: Adding HD tag by default.");
}

// Holding the tetrahedralization keeps the probes of SnowSD out of date for as long as the test
// likes, so the wait for them can be seen apart from the loading of the scenes.
TEST(MultiSceneLite, CompletionWaitsForTheLightProbesOfTheNewSubScenes) {
    Pass p;
    Engine::LightProbes::SetHoldTetrahedralization(true);
    ASSERT_TRUE(p.w.library->Load("Snow"));
    ASSERT_TRUE(p.w.h.RunUntil([&] { return p.Loaded("SnowSD"); }, ExperienceWorld::kLoadFrames));
    // The sub-scene is already in, so these 200 frames pass with the probes as the only thing
    // outstanding. Neither the finished flag nor the end of the scene load may come early.
    p.w.h.StepFrames(200);
    ASSERT_NE(MultiSceneLite::instance(), nullptr);
    EXPECT_FALSE(MultiSceneLite::LightprobesUpToDate());
    EXPECT_FALSE(MultiSceneLite::instance()->LoadHasFinished);
    EXPECT_TRUE(DelayStartExt::sceneLoadActive());
    Engine::LightProbes::SetHoldTetrahedralization(false);
    ASSERT_TRUE(p.w.h.RunUntil([] { return MultiSceneLite::instance()->LoadHasFinished; }, 10));
    EXPECT_TRUE(MultiSceneLite::LightprobesUpToDate());
    // Both probes come from the two positions in SnowSD's probe group.
    EXPECT_EQ(Engine::LightProbes::count(), 2);
}

// The same unload is tried twice, first while the held probes keep the pass open and then after it
// has finished. Only the second may remove the sub-scenes, and the main scene that carries the
// loader stays in both cases.
TEST(MultiSceneLite, UnloadingBeforeThePassHasFinishedIsRefused) {
    Pass p;
    Engine::LightProbes::SetHoldTetrahedralization(true);
    ASSERT_TRUE(p.w.library->Load("Snow"));
    ASSERT_TRUE(p.w.h.RunUntil([&] { return p.Loaded("SnowSD"); }, ExperienceWorld::kLoadFrames));
    MultiSceneLite* loader = MultiSceneLite::instance();
    loader->StartCoroutine(loader->UnloadSubscenesAsync());
    p.w.h.ExpectLogged("Cannot unload scenes, load hasn't finished", Engine::LogType::Error);
    EXPECT_TRUE(p.Loaded("SnowSD"));
    Engine::LightProbes::SetHoldTetrahedralization(false);
    ASSERT_TRUE(p.w.h.RunUntil([&] { return loader->LoadHasFinished; }, 10));
    loader->StartCoroutine(loader->UnloadSubscenesAsync());
    p.w.h.StepFrames(3);
    EXPECT_FALSE(p.Loaded("SnowSD"));
    EXPECT_FALSE(p.Loaded("SnowAll"));
    EXPECT_TRUE(p.Loaded("Snow"));
}

}  // namespace
