/*
 * Checks the legacy mixer and the components that switch snapshots against an engine mixer built
 * from JSON. LegacyRig stores the slider values, loads a scene with the mixer in it and links it
 * to the engine mixer, and DuckRig adds the ducking component on top. The tests then change
 * members, seats or active objects, step frames and read back exposed parameters or the current
 * snapshot. Levels move over several frames, so the number of frames stepped is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/DuckAudioWhenInSession.h"
#include "audio/Mixer.h"
#include "audio/MixerSnapshotOnEnable.h"
#include "backend/Profile.h"
#include "foundation/ObjectSync.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerSnapshot.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "storage/DBPrefs.h"
#include "SceneSoundRig.h"

namespace {

using Zorvik::Mixer;

// The snapshots differ only in the SFX group: Normal lists no volume, Ducked puts it at -10 and
// Muted at -80. The exposed names are the ones that the tests pass to Param.
std::shared_ptr<Engine::AudioMixer> EngineMixer() {
    return Engine::AudioMixer::FromJson("Legacy", R"({
        "groups": [{"name": "Master", "volume": 0}, {"name": "Voip", "parent": "Master", "volume": 0},
                   {"name": "SFX", "parent": "Master", "volume": 0}],
        "snapshots": [{"name": "Normal", "volumes": {}}, {"name": "Ducked", "volumes": {"SFX": -10}},
                      {"name": "Muted", "volumes": {"SFX": -80}}],
        "exposed": [{"name": "VoipVolume", "group": "Voip"}, {"name": "SFXVolume", "group": "SFX"},
                    {"name": "MasterVolume", "group": "Master"}]})");
}

float Param(Engine::AudioMixer& m, const char* name) {
    // No test expects a level of 999, so a read that leaves v untouched also fails the caller's
    // comparison.
    float v = 999;
    EXPECT_TRUE(m.GetFloat(name, v));
    return v;
}

// The object layer's session: a local one, joined (which sets its members
// afresh) before the test adds any.
Zorvik::NetSession* ActiveSession(ZorvikTest::RuntimeHarness& h) {
    if (!Zorvik::NetObjects::ActiveSession()) Zorvik::NetSessions::CreateNewLocalSession("Lounge");
    h.StepFrames(5);
    return Zorvik::NetObjects::ActiveSession();
}

// A second member that stays listed (the session layer would drop one whose
// client it has no link to).
struct KeepMember : Engine::Behaviour {
    Zorvik::NetSession* session = nullptr;
    Zorvik::NetSession::MemberInfo member;
    // Puts the member back whenever its client index is no longer listed. To remove the member for
    // good, a test must clear session first, or the next Update adds it again.
    void Update() override {
        if (session && !session->GetMemberByIndex(member.m_clientIndex)) session->info.m_members.push_back(member);
    }
};

KeepMember* AddMember(ZorvikTest::RuntimeHarness& h, Zorvik::NetSession* session, int seat) {
    KeepMember* keep = nullptr;
    h.Build([&] { keep = Engine::GameObject::Create("Other")->AddComponent<KeepMember>(); });
    keep->member.m_clientID = Zorvik::ClientGUID::MakeNew("other");
    // The index is fixed, and Update looks the member up by it, so this helper suits one extra
    // member per session.
    keep->member.m_clientIndex = 1;
    keep->member.m_seatingIndex = seat;
    keep->session = session;
    session->info.m_members.push_back(keep->member);
    return keep;
}

// A ready scene with the legacy mixer on its own object, routed to an engine mixer.
struct LegacyRig {
    SceneSound::Rig r;
    std::shared_ptr<Engine::AudioMixer> engine = EngineMixer();
    Mixer* legacy = nullptr;
    explicit LegacyRig(float commsSlider = 100, float sfxSlider = 100) {
        // These are static and outlive a single test, so each rig starts them from 0.
        Mixer::baseSfxVolume = 0;
        Mixer::sfxFadeDB = 0;
        r.h.Build([] {
            Engine::Object::DontDestroyOnLoad(
                Engine::GameObject::Create("NetObjects")->AddComponent<Zorvik::NetObjects>()->gameObject());
        });
        // The sliders must be stored before the load, because the mixer takes its starting levels
        // from them.
        Zorvik::DBPrefs::SetFloat(Mixer::commsVolumeKey, commsSlider);
        Zorvik::DBPrefs::SetFloat(Mixer::sfxVolumeKey, sfxSlider);
        r.Load([&](Engine::GameObject* audio) {
            legacy = Engine::GameObject::Create("Legacy", audio->transform())->AddComponent<Mixer>();
            legacy->voipGroup = engine->FindGroup("Voip");
        });
    }
};

TEST(LegacyMixerTest, SliderToDecibelsIsSteeperBelowHalfAndContinuousAtIt) {
    struct Case {
        float slider, db;
    };
    // Below 50 the level is slider - 60, one decibel per step, so 49 gives -11. From 50 up it is
    // (slider - 100) / 5, so 75 gives -5. Both formulas give -10 at 50, hence no jump.
    for (Case c : {Case{0, -60}, Case{49, -11}, Case{50, -10}, Case{75, -5}, Case{100, 0}})
        EXPECT_FLOAT_EQ(Mixer::SlidervalToVol(c.slider), c.db) << c.slider;
}

TEST(LegacyMixerTest, StoredVoiceSliderSetsTheVoiceLevelInDecibelsWithoutWritingBack) {
    for (float slider : {100.0f, 50.0f}) {
        LegacyRig s(slider);
        // The voice level sits 4 dB under the slider's own: 100 maps to 0 and gives -4, 50 maps to
        // -10 and gives -14.
        EXPECT_FLOAT_EQ(Param(*s.engine, "VoipVolume"), slider == 100 ? -4.0f : -14.0f);
        EXPECT_FLOAT_EQ(Mixer::GetVoipVolume(), slider == 100 ? -4.0f : -14.0f);
        EXPECT_FLOAT_EQ(*Zorvik::ObjectSync::Get<Mixer::CommsVolChanged>(), slider == 100 ? -4.0f : -14.0f);
        // The preference must still hold the slider position. Were the decibel value stored
        // instead, the next start would convert it a second time.
        EXPECT_EQ(Zorvik::DBPrefs::GetFloat(Mixer::commsVolumeKey, -1), slider);
    }
}

TEST(LegacyMixerTest, SfxLevelClosesAFifthOfTheGapPerFrameThenPollsEveryQuarterSecond) {
    LegacyRig s;
    EXPECT_EQ(Mixer::baseSfxVolume, 2.0f);
    // Each frame leaves four fifths of the gap, and 0.8^60 is about 0.0000015, so the level has
    // settled.
    s.r.h.StepFrames(60);
    EXPECT_FLOAT_EQ(Param(*s.engine, "SFXVolume"), 4.0f);  // alone: +2 on top
    EXPECT_FLOAT_EQ(Param(*s.engine, "MasterVolume"), 6.0f);

    // A second member: the target drops to -3, a fifth of the way per frame.
    Zorvik::NetSession* local = ActiveSession(s.r.h);
    AddMember(s.r.h, local, 1);
    s.r.h.StepFrames(20);  // the quarter-second poll ends within it
    float last = Param(*s.engine, "SFXVolume");
    ASSERT_LT(last, 4.0f);
    s.r.h.StepFrames(1);
    const float next = Param(*s.engine, "SFXVolume");
    // One frame moves the level by a fifth of what is left: from 2 towards -3 the gap is -5, so
    // the next value would be 1.
    EXPECT_NEAR(next - last, 0.2f * (-3.0f - last), 1e-4f);
    s.r.h.StepFrames(60);
    EXPECT_FLOAT_EQ(Param(*s.engine, "SFXVolume"), -3.0f);

    // Settled: a new level waits for the end of the quarter second.
    Mixer::SetSFXVolume(-10);
    s.r.h.StepFrames(1);
    EXPECT_FLOAT_EQ(Param(*s.engine, "SFXVolume"), -3.0f);
    // With the frame above this makes 17 frames, about 0.28 s at 60 frames a second, so a
    // quarter-second wait has to end within them.
    s.r.h.StepFrames(16);
    EXPECT_LT(Param(*s.engine, "SFXVolume"), -3.0f);
}

TEST(LegacyMixerTest, SnapshotOnEnableTransitionsOrNamesTheMissingSnapshot) {
    LegacyRig s;
    Zorvik::MixerSnapshotOnEnable* on = nullptr;
    Engine::GameObject* go = nullptr;
    s.r.h.Build([&] {
        go = Engine::GameObject::Create("Switch");
        // Kept inactive while the fields are filled in, so that enabling first happens with a
        // mixer and a name in place.
        go->SetActive(false);
        on = go->AddComponent<Zorvik::MixerSnapshotOnEnable>();
        on->mixer = s.engine;
        on->snapshotName = "Dusk";
        on->blendTime = 2;
    });
    go->SetActive(true);
    s.r.h.ExpectLogged("No mixer snapshot called 'Dusk'", Engine::LogType::Error);
    EXPECT_EQ(s.engine->currentSnapshot()->name(), "Normal");
    // The component acts on being enabled, so the object has to go off and on again for the new
    // name to be used.
    go->SetActive(false);
    on->snapshotName = "Ducked";
    go->SetActive(true);
    EXPECT_EQ(s.engine->currentSnapshot()->name(), "Ducked");
    // The target already counts as the current snapshot while the two-second blend is still
    // running.
    EXPECT_TRUE(s.engine->inTransition());
}

struct DuckRig : LegacyRig {
    Zorvik::DuckAudioWhenInSession* duck = nullptr;
    // The flag selects the form under test: true counts taken seats, false watches the target
    // objects in the scene.
    void Add(bool seats) {
        r.h.Build([&] {
            duck = Engine::GameObject::Create("Duck")->AddComponent<Zorvik::DuckAudioWhenInSession>();
            duck->TickSeatingUntickImages = seats;
            duck->normalMix = engine->SnapshotHandle("Normal");
            duck->duckedMix = engine->SnapshotHandle("Ducked");
            duck->mutedMix = engine->SnapshotHandle("Muted");
        });
        r.h.StepFrames(3);
    }
    std::string Snapshot() const { return engine->currentSnapshot()->name(); }
};

TEST(LegacyMixerTest, SeatFormDucksWithTwoSeatsTakenAndReturnsAtOne) {
    DuckRig s;
    std::vector<Engine::Transform*> seats;
    for (int i = 0; i < 4; ++i) seats.push_back(Engine::GameObject::Create("Seat" + std::to_string(i))->transform());
    // The source captures the local vector by reference, so it must be replaced before this test
    // returns, which the last line does.
    Zorvik::NetSession::SetSeatsSource([&seats] { return Zorvik::NetSession::Seats{0, seats}; });
    s.Add(true);
    Zorvik::NetSession* local = ActiveSession(s.r.h);
    local->info.m_members[0].m_seatingIndex = 0;
    s.r.h.StepFrames(2);
    EXPECT_EQ(s.duck->oldval, 0);
    EXPECT_EQ(s.Snapshot(), "Normal");

    KeepMember* other = AddMember(s.r.h, local, 2);
    s.r.h.StepFrames(1);
    EXPECT_EQ(s.Snapshot(), "Ducked");
    s.r.h.StepFrames(30);
    EXPECT_EQ(s.duck->oldval, 1);

    // Must come before the pop_back, otherwise KeepMember lists the member again and two seats
    // stay taken.
    other->session = nullptr;
    local->info.m_members.pop_back();
    s.r.h.StepFrames(1);
    EXPECT_EQ(s.Snapshot(), "Normal");
    Zorvik::NetSession::SetSeatsSource({});
}

TEST(LegacyMixerTest, ScreenFormTheLastActiveTargetDecides) {
    DuckRig s;
    Engine::GameObject *other = nullptr, *screen = nullptr, *later = nullptr;
    // The targets are created before Add, so they exist when the ducking component collects them,
    // and they start inactive, which gives state 0.
    s.r.h.Build([&] {
        auto* offset = Engine::GameObject::Create("SceneOffset");
        for (auto [go, name] : {std::pair{&other, "Poster"}, std::pair{&screen, "targetVideoScreen"},
                                std::pair{&later, "Banner"}}) {
            *go = Engine::GameObject::Create(name, offset->transform());
            (*go)->AddComponent<Engine::MeshRenderer>();
            (*go)->SetActive(false);
        }
    });
    s.Add(false);
    EXPECT_EQ(s.duck->targets.size(), 3u);
    EXPECT_EQ(s.duck->oldval, 0);

    struct Case {
        bool other, screen, later;
        int state;
        const char* snapshot;
    };
    // The targets are walked in the order they were created and the last active one sets the
    // state. In the second case the screen comes after the poster, giving 2. In the third the
    // banner comes after the screen, giving 1.
    for (Case c : {Case{true, false, false, 1, "Ducked"}, Case{true, true, false, 2, "Muted"},
                   Case{false, true, true, 1, "Ducked"}, Case{false, false, false, 0, "Normal"}}) {
        other->SetActive(c.other);
        screen->SetActive(c.screen);
        later->SetActive(c.later);
        s.r.h.StepFrames(1);
        EXPECT_EQ(s.duck->oldval, c.state);
        EXPECT_EQ(s.Snapshot(), c.snapshot);
    }
    // Each change is applied once: another switch of the mixer is not undone.
    other->SetActive(true);
    s.r.h.StepFrames(1);
    s.engine->FindSnapshot("Muted")->TransitionTo(0);
    // The state stays at 1 during these frames. Applying it again every frame would bring Ducked
    // back.
    s.r.h.StepFrames(30);
    EXPECT_EQ(s.Snapshot(), "Muted");
}

}  // namespace
