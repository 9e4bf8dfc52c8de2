/*
 * Checks the cave reverb and the stored reverb presets by reading back what ends up on an audio
 * reverb filter. The first two tests go through the mixer: its static cave setter, and the check
 * that gives a remote voice's player a filter or takes it away as the current experience id
 * changes. The others share a rig in which the filter and the snapshot component sit on one object
 * and use one preset asset. There the order matters: fill the preset list, save, call MakeEnum,
 * select a value, then apply.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/ReverbSnapshotAsset.h"
#include "audio/ReverbSnapshots.h"
#include "audio/ZorvikMixer.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "platform/audio/AudioReverbFilter.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "voice/NetVoiceReceive.h"
#include "SceneSoundRig.h"

namespace {

using Zorvik::ReverbSnapshotAsset;
using Zorvik::ReverbSnapshots;
using Zorvik::ZorvikMixer;

// The values are positional. The save test also copies them out with begin() and end() and
// compares them with the stored list, so their order is tested along with the numbers.
const Engine::ReverbParameters kCave{-150, -1216, -1919, -1750, 3.26f, 1.3f, 0, 0.03f, 527, 0.02f, 8500, 200, 100, 100};

TEST(ReverbTest, CavePresetSetsTheFourteenParameters) {
    SceneSound::Rig r;
    Engine::AudioReverbFilter* verb = nullptr;
    r.h.Build([&] { verb = Engine::GameObject::Create("Verb")->AddComponent<Engine::AudioReverbFilter>(); });
    ZorvikMixer::SetCaveReverb(verb);
    EXPECT_EQ(verb->parameters(), kCave);
    EXPECT_EQ(verb->reverbPreset(), Engine::AudioReverbPreset::User);
}

// A remote voice: a receiver whose player is a child audio source.
struct Voice {
    Engine::GameObject* player = nullptr;
    Zorvik::NetVoiceReceive* receiver = nullptr;
};

TEST(ReverbTest, RemoteVoicesGetOneCaveFilterInTheCaveOnlyAndLoseItElsewhere) {
    SceneSound::Rig r;
    r.Load({});
    Voice v;
    r.h.Build([&] {
        auto* avatar = Engine::GameObject::Create("Bea");
        // The avatar is not switched on again in this test, so the filter has to reach a player
        // that stands below an inactive object.
        avatar->SetActive(false);
        v.receiver = avatar->AddComponent<Zorvik::NetVoiceReceive>();
        v.player = Engine::GameObject::Create("Player", avatar->transform());
        v.player->AddComponent<Engine::AudioSource>()->playOnAwake = false;
    });
    r.mixer->netVoiceReceives.emplace_back(v.receiver);
    Zorvik::Experience* current = Zorvik::ExperienceLibrary::instance()->currentExperience.get();

    struct Case {
        const char* id;
        bool filtered;
    };
    // The repeated "Cave" shows that a second check does not stack another filter. The lower-case
    // "cave" shows that the id is compared with regard to case, and the return to "Cave" shows
    // that a removed filter can come back.
    for (Case c : {Case{"Cave", true}, Case{"Cave", true}, Case{"cave", false}, Case{"Cave", true},
                   Case{"Customisation", false}}) {
        SCOPED_TRACE(c.id);
        current->experienceID = c.id;
        r.mixer->ReverbCaveClientCheck();
        r.h.StepFrames(1);  // a destroy lands at the end of the frame
        const auto filters = v.player->GetComponents<Engine::AudioReverbFilter>();
        ASSERT_EQ(filters.size(), c.filtered ? 1u : 0u);
        if (c.filtered) {
            EXPECT_EQ(filters[0]->parameters(), kCave);
        }
    }

    // The group-session task runs the check only in a group session.
    current->experienceID = "Cave";
    // The loop ended on "Customisation", so the player has no filter here. Three frames outside a
    // session must leave it so despite the id "Cave"; two frames after debugTestSession is set
    // must bring exactly one.
    r.h.StepFrames(3);
    EXPECT_TRUE(v.player->GetComponents<Engine::AudioReverbFilter>().empty());
    r.mixer->debugTestSession = true;
    r.h.StepFrames(2);
    EXPECT_EQ(v.player->GetComponents<Engine::AudioReverbFilter>().size(), 1u);
}

struct SnapshotRig {
    SceneSound::Rig r;
    Engine::AudioReverbFilter* verb = nullptr;
    ReverbSnapshots* snapshots = nullptr;
    std::shared_ptr<ReverbSnapshotAsset> asset = ReverbSnapshotAsset::Create();
    SnapshotRig() {
        r.h.Build([&] {
            auto* go = Engine::GameObject::Create("Verb");
            verb = go->AddComponent<Engine::AudioReverbFilter>();
            snapshots = go->AddComponent<ReverbSnapshots>();
        });
        // The test and the component work on the same asset, so a test can fill the list before a
        // save and read the result through its own pointer afterwards.
        snapshots->myControllerScript = asset;
    }
};

TEST(ReverbTest, SavingNoneIsRefusedAndChangesNothing) {
    SnapshotRig s;
    // These two numbers only have to survive unchanged, so they need not form a full parameter
    // set.
    s.asset->preset.push_back({"Hall", {1, 2}});
    s.snapshots->SaveReverbSnapshot("None", false);
    s.r.h.ExpectLogged("I'm not saving None.");
    EXPECT_TRUE(s.asset->m_reverbPresets.empty());
    EXPECT_EQ(s.asset->preset[0].m_storedPresetValues, (std::vector<float>{1, 2}));
}

TEST(ReverbTest, SavedParametersComeBackInTableOrder) {
    SnapshotRig s;
    s.asset->preset.push_back({"Hall", {}});
    // "Cellar" stands second so that the save has to find its entry by name; writing to the first
    // entry would leave preset[1] empty.
    s.asset->preset.push_back({"Cellar", {}});
    ZorvikMixer::SetCaveReverb(s.verb);
    s.snapshots->SaveReverbSnapshot("Cellar", false);
    s.r.h.ExpectLogged("Setting up new entry for ... : Cellar", Engine::LogType::Error);
    EXPECT_EQ(s.asset->m_reverbPresets, (std::vector<std::string>{"Cellar"}));
    EXPECT_EQ(s.asset->preset[1].m_storedPresetValues, std::vector<float>(kCave.begin(), kCave.end()));
    // The save also leaves the values in the component's own fields; these two are the fifth and
    // twelfth of kCave.
    EXPECT_EQ(s.snapshots->decayTime, 3.26f);
    EXPECT_EQ(s.snapshots->LFReference, 200);

    // Generic overwrites the cave values on the filter. Without this step the final comparison
    // would hold even if applying the snapshot did nothing.
    s.verb->SetReverbPreset(Engine::AudioReverbPreset::Generic);
    s.snapshots->MakeEnum();
    s.asset->enumTest->value = 1;  // "Cellar"
    s.snapshots->SetReverbSnapshot();
    s.r.h.ExpectLogged("Setting SnapShot", Engine::LogType::Error);
    EXPECT_EQ(s.verb->reverbPreset(), Engine::AudioReverbPreset::User);
    EXPECT_EQ(s.verb->parameters(), kCave);
}

TEST(ReverbTest, AnEmptyPresetListOrNoSelectionAppliesNothing) {
    SnapshotRig s;
    s.verb->SetReverbPreset(Engine::AudioReverbPreset::Generic);
    const Engine::ReverbParameters before = s.verb->parameters();
    s.snapshots->SetReverbSnapshot();  // no selection yet
    // The preset list is empty, so this save has no "Hall" entry to fill. GetReverbPreset returns
    // null for it below, and selecting value 1 leaves the filter on Generic.
    s.snapshots->SaveReverbSnapshot("Hall", false);
    s.snapshots->MakeEnum();
    s.asset->enumTest->value = 1;
    s.snapshots->SetReverbSnapshot();
    EXPECT_EQ(s.verb->parameters(), before);
    EXPECT_EQ(s.verb->reverbPreset(), Engine::AudioReverbPreset::Generic);
    EXPECT_EQ(s.asset->GetReverbPreset("Hall"), nullptr);
}

}  // namespace
