// The profiling menu's test menus: the optimisation toggles' titles and
// cycles on the system menu's bubbles, the switches on a loaded experience
// with an "!HD" sub-scene, and the texture test pattern.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BenchmarkWorld.h"
#include "audio/KX_Audio_Container.h"
#include "devtools/ProfilingMenu.h"
#include "experiences/ExperienceWorld.h"
#include "experiences/MultiSceneLite.h"
#include "menus/SystemMenu.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/QualitySettings.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/xr/XRDisplay.h"
#include "ui/bubbles/BubbleNode2.h"
#include "ui/bubbles/NodeUI.h"
#include "ui/panes/BackAndClose.h"

namespace {

using Zorvik::BubbleNode2;
using Zorvik::ProfilingMenu;

// Builds a world with a pane stack and a profiling menu, then draws the optimisations menu for the
// tests to select from. Entries are found by the start of their titles, because the rest of a
// title can carry the current value and change with a selection. Each helper reads the bubbles
// afresh, since a selection can rebuild them.
struct Menu {
    BenchTest::World w;
    ProfilingMenu* menu = nullptr;
    Menu() {
        w.h.Build([&] {
            // The back and close controls, as the app's system menu has them.
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/PaneStack")));
            menu = Engine::GameObject::Create("Profiling")->AddComponent<ProfilingMenu>();
        });
        w.h.StepFrames(1);
        menu->spawnOptimizationsToggleMenu(nullptr);
        w.h.StepFrames(1);
    }
    BubbleNode2* Centre() const { return menu->m_bubbles ? menu->m_bubbles->center() : nullptr; }
    // Titles in child order. Null children are skipped, but a bubble without a title still gives
    // an empty string, so it shows up in a comparison instead of vanishing.
    std::vector<std::string> Titles() const {
        std::vector<std::string> out;
        if (BubbleNode2* c = Centre())
            for (auto& child : c->children)
                if (child) out.push_back(child->title() ? child->title()->text : "");
        return out;
    }
    // Selects the entry whose title begins with prefix; false when there is none.
    bool Select(const std::string& prefix) {
        BubbleNode2* c = Centre();
        if (!c) return false;
        // rfind from position 0 can match only at the very start, so this is a starts-with test.
        // The first match wins: "Nuke" alone would pick the particle entry whichever of the four
        // was meant.
        for (auto& child : c->children)
            if (child && child->title() && child->title()->text.rfind(prefix, 0) == 0) {
                Engine::Ref<BubbleNode2> keep(child.get());
                // The action may rebuild the menu, so the function returns right after it and does
                // not go on through children that may have been replaced.
                child->GetAction()(keep.get());
                w.h.StepFrames(1);
                return true;
            }
        return false;
    }
    std::string Title(const std::string& prefix) const {
        for (const auto& t : Titles())
            if (t.rfind(prefix, 0) == 0) return t;
        return {};
    }
};

TEST(ProfilingMenu, TheFirstBuildShowsEveryToggleOffInOrder) {
    Menu m;
    ASSERT_TRUE(Zorvik::BackAndClose::exists());
    const std::size_t backStates = Zorvik::BackAndClose::instance()->depth();
    EXPECT_GE(backStates, 1u) << "the menu pushes a back state";
    EXPECT_EQ(m.Titles(), (std::vector<std::string>{
                              "Back", "Nuke\nParticles", "Nuke\nKX Audio", "Nuke\n.Environment",
                              "Nuke\nNetVoiceTransmit", "Up Render\nScale to 1.1", "Reduce Render\nScale to 0.9",
                              "Freeze for 10", "Anti-Aliasing 0", "Force All\nAvatars: Off",
                              "Force Unlit\nShaders\nOn", "Skybox Mode:\nSixSidedCheap", "Avatar Mode:\nNormal",
                              "SinglePass\nCameras:\nOff", "SinglePass\nSkybox:\nOff"}));
    EXPECT_EQ(m.Centre()->title()->text, "Optimizations");

    // Each rebuilding entry pushes one more back state; nothing pops them.
    ASSERT_TRUE(m.Select("Force All"));
    EXPECT_EQ(m.Title("Force All"), "Force All\nAvatars: On");
    EXPECT_TRUE(ProfilingMenu::s_force_all_avatars());
    EXPECT_EQ(Zorvik::BackAndClose::instance()->depth(), backStates + 1);
    ASSERT_TRUE(m.Select("Force Unlit"));
    EXPECT_EQ(m.Title("Force Unlit"), "Force Unlit\nShaders\nOff");
    // The prefix reaches past the line break because four entries begin with Nuke. After the
    // selection the title begins with UnNuke, so the lookup needs the new prefix.
    ASSERT_TRUE(m.Select("Nuke\nParticles"));
    EXPECT_EQ(m.Title("UnNuke\nPart"), "UnNuke\nParticles") << "no particle system: the switch still flips";
    // This entry refuses to switch: selecting it logs an error and leaves the title at Off.
    ASSERT_TRUE(m.Select("SinglePass\nSkybox"));
    m.w.h.ExpectLogged("Don't use this! single pass disabled for now!", Engine::LogType::Error);
    EXPECT_EQ(m.Title("SinglePass\nSkybox"), "SinglePass\nSkybox:\nOff");
}

TEST(ProfilingMenu, TheCyclingEntriesReturnToTheirFirstValue) {
    struct Case {
        const char* prefix;
        std::vector<std::string> titles;  // after each selection
    };
    // Each list starts one step after the title of the first build: Skybox Mode goes from
    // SixSidedCheap to CubemapSmall and is back after three selections, Avatar Mode after five.
    // The render scale does not cycle here; its title offers the next step, 1.1 at first, then 1.2
    // and 1.3.
    const Case cases[] = {
        {"Skybox Mode", {"Skybox Mode:\nCubemapSmall", "Skybox Mode:\nCubemapFull", "Skybox Mode:\nSixSidedCheap"}},
        {"Avatar Mode",
         {"Avatar Mode:\nSMR_Off", "Avatar Mode:\nSMR_to_MRs", "Avatar Mode:\nSMR_to_minimal_MRs",
          "Avatar Mode:\nMinimal_SMRs", "Avatar Mode:\nNormal"}},
        {"SinglePass\nCameras", {"SinglePass\nCameras:\nOn", "SinglePass\nCameras:\nOff"}},
        {"Up Render", {"Up Render\nScale to 1.2", "Up Render\nScale to 1.3"}},
    };
    for (const Case& c : cases) {
        Menu m;
        for (const std::string& want : c.titles) {
            ASSERT_TRUE(m.Select(c.prefix)) << c.prefix;
            EXPECT_EQ(m.Title(c.prefix), want);
        }
    }
}

TEST(ProfilingMenu, AntiAliasingStepsThroughTheValidCountsAndResetsAnInvalidOne) {
    struct Case {
        int before;
        int after;
        bool error;
    };
    // The valid counts run 0, 2, 4, 8 and back to 0. A count outside them is reset to 0 and then
    // stepped in the same selection, so both 1 and 16 end at 2 with an error logged.
    for (const Case c : {Case{0, 2, false}, Case{2, 4, false}, Case{4, 8, false}, Case{8, 0, false},
                         Case{1, 2, true}, Case{16, 2, true}}) {
        Menu m;
        Engine::QualitySettings::SetAntiAliasing(c.before);
        // The count was set directly in the quality settings, so the menu is drawn again for the
        // title to show it.
        m.menu->spawnOptimizationsToggleMenu(m.Centre());
        m.w.h.StepFrames(1);
        ASSERT_EQ(m.Title("Anti-Aliasing"), "Anti-Aliasing " + std::to_string(c.before));
        ASSERT_TRUE(m.Select("Anti-Aliasing"));
        EXPECT_EQ(Engine::QualitySettings::antiAliasing(), c.after) << c.before;
        EXPECT_EQ(m.Title("Anti-Aliasing"), "Anti-Aliasing " + std::to_string(c.after));
        EXPECT_EQ(m.w.h.LogContains("AA was invalid, resetting to 0", Engine::LogType::Error), c.error) << c.before;
    }
}

TEST(ProfilingMenu, TheTestPatternCountsInBase255) {
    const auto p = ProfilingMenu::TestPattern(300, 300);
    ASSERT_EQ(p.size(), 90000u);
    auto rgba = [](const Engine::Color32& c) { return std::vector<int>{c.r, c.g, c.b, c.a}; };
    EXPECT_EQ(rgba(p[0]), (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(rgba(p[1]), (std::vector<int>{1, 0, 0, 255}));
    // Red runs from 0 to 254, so pixel 255 carries into green. At pixel 65025 = 255 * 255 red is
    // back at 0, blue becomes 1, and green reads 65025 / 255 = 255 rather than wrapping to 0. The
    // 300 by 300 size is large enough to reach that pixel.
    EXPECT_EQ(rgba(p[254]), (std::vector<int>{254, 0, 0, 255}));
    EXPECT_EQ(rgba(p[255]), (std::vector<int>{0, 1, 0, 255}));
    EXPECT_EQ(rgba(p[65025]), (std::vector<int>{0, 255, 1, 255}));
}

// "Snow" with an environment sub-scene "SnowSD" tagged "!HD" (loaded while
// HD is not live) and an HD one.
void WriteSnow(ZorvikTest::ExperienceResources& r) {
    // The three arrays are parallel: index 1 pairs the tag "!HD" with the path and the name of
    // SnowSD. An entry added to one must be added to the others at the same place.
    r.Write("scenes/Snow.json",
            R"({"name":"Snow","objects":[{"name":"MultiSceneLite","components":[{"type":"Zorvik.MultiSceneLite","fields":{)"
            R"("subScenesTags":["HD","!HD"],"subScenePaths":["scenes/SnowHD.json","scenes/SnowSD.json"],)"
            R"("subSceneNames":["SnowHD","SnowSD"]}}]},)"
            R"({"name":"Snow","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Snow"}}]}]})");
    r.Write("scenes/SnowHD.json", R"({"name":"SnowHD","objects":[{"name":"HDHills"}]})");
    r.Write("scenes/SnowSD.json", R"({"name":"SnowSD","objects":[{"name":"SDHills"}]})");
}

TEST(ProfilingMenu, TheSwitchesTurnOffExactlyWhatWasOnAndRestoreExactlyThat) {
    ZorvikTest::ExperienceWorld w(false);
    WriteSnow(w.resources);
    ASSERT_TRUE(w.library->Load("Snow"));
    w.Settle();
    ASSERT_TRUE(w.SceneOf("SnowSD").isLoaded());
    ASSERT_FALSE(w.SceneOf("SnowHD").isLoaded());

    ProfilingMenu* menu = nullptr;
    std::vector<Engine::GameObject*> fx;
    std::vector<Zorvik::KX_Audio_Container*> kx;
    w.h.Build([&] {
        menu = Engine::GameObject::Create("Profiling")->AddComponent<ProfilingMenu>();
        for (const char* name : {"Fire", "Smoke", "Sparks"}) {
            auto* go = Engine::GameObject::Create(name);
            go->AddComponent<Engine::ParticleSystem>();
            fx.push_back(go);
            // The sound sits on an object of its own, so deactivating the particle object cannot
            // be mistaken for switching off the sound.
            kx.push_back(Engine::GameObject::Create(std::string(name) + "Sound")->AddComponent<Zorvik::KX_Audio_Container>());
        }
    });
    fx[1]->SetActive(false);  // already off: not the switch's to turn on
    kx[1]->gameObject()->SetActive(false);
    w.h.StepFrames(1);

    menu->nukeAllParticleSystems();
    menu->nukeAllKXAudioContainers();
    // The particle switch deactivates the whole object, while the audio switch disables the
    // component.
    EXPECT_FALSE(fx[0]->activeSelf());
    EXPECT_FALSE(fx[2]->activeSelf());
    EXPECT_FALSE(kx[0]->enabled());
    EXPECT_FALSE(kx[2]->enabled());
    // Two of three: the inactive one is not recorded, so the undo leaves it off.
    EXPECT_EQ(menu->m_particles.size(), 2u);
    EXPECT_EQ(menu->m_kx_audios.size(), 2u);

    // One of each is destroyed meanwhile (an experience change would do it).
    Engine::Object::Destroy(fx[2]);
    Engine::Object::Destroy(kx[2]->gameObject());
    // The undo below works on lists made before the destruction and has to cope with the entries
    // that are gone. fx[2] and kx[2] must not be read from here on.
    w.h.StepFrames(1);
    menu->unNukeAllParticleSystems();
    menu->unNukeAllKXAudioContainers();
    EXPECT_TRUE(fx[0]->activeSelf());
    EXPECT_FALSE(fx[1]->activeSelf()) << "off before the switch, off after";
    EXPECT_TRUE(kx[0]->enabled());
    EXPECT_FALSE(kx[1]->gameObject()->activeSelf()) << "off before the switch, off after";
    // The undo empties the lists, entries of destroyed objects included.
    EXPECT_TRUE(menu->m_particles.empty());
    EXPECT_TRUE(menu->m_kx_audios.empty());

    // The environment: the "!HD" sub-scene goes, and comes back as the active scene.
    ProfilingMenu::nukeEnvironmentScene();
    // Unloading and loading can take several frames, so each is waited for with a limit rather
    // than expected at once.
    ASSERT_TRUE(w.h.RunUntil([&] { return !w.SceneOf("SnowSD").isLoaded(); }, 30));
    EXPECT_TRUE(w.SceneOf("Snow").isLoaded()) << "only the environment goes";
    menu->unNukeEnvironmentScene();
    ASSERT_TRUE(w.h.RunUntil([&] { return w.SceneOf("SnowSD").isLoaded(); }, 60));
    w.h.StepFrames(1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "SnowSD");
    EXPECT_FALSE(w.SceneOf("SnowHD").isLoaded());
}

TEST(ProfilingMenu, WithoutAnEnvironmentSubSceneTheSwitchChangesNoScene) {
    ZorvikTest::ExperienceWorld w(false);
    w.resources.Write("scenes/Plain.json",
                      R"({"name":"Plain","objects":[{"name":"Plain","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Plain"}}]}]})");
    ASSERT_TRUE(w.library->Load("Plain"));
    w.Settle();
    const int before = Engine::SceneManager::sceneCount();
    ProfilingMenu::nukeEnvironmentScene();
    // Several frames pass before the count is compared, so that an unload that takes effect later
    // would still be caught.
    w.h.StepFrames(3);
    EXPECT_EQ(Engine::SceneManager::sceneCount(), before);
    EXPECT_TRUE(w.SceneOf("Plain").isLoaded());
}

}  // namespace
