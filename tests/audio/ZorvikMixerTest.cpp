/*
 * Runs a scene mixer in a small simulated app and checks its volume sliders, the placement of the
 * listener, the fade before a scene load and the voice receivers. MixerScene first builds the
 * lasting objects and waits for the database, then Load adds a scene with the mixer in it, and
 * ProfileLoaded publishes the profile that sets off the stored levels and the placement. The fade
 * tests wait for spatializerPositioned before they play or fade sound. Levels are read from the
 * components or measured in the frames that the software mixer writes to the buffer sink.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "audio/AudioSystemLifeCycleEvent.h"
#include "audio/DTSAudioSpatializer.h"
#include "audio/ZorvikAudioClip.h"
#include "audio/ZorvikMixer.h"
#include "backend/Profile.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceEvents.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/MultiSceneLite.h"
#include "experiences/SceneDefinition.h"
#include "foundation/EventHandlers.h"
#include "foundation/ObjectSync.h"
#include "menus/SystemMenu.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/BufferAudioSink.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "storage/DBPrefs.h"
#include "storage/Database.h"
#include "support/AudioMeasure.h"
#include "support/RuntimeHarness.h"
#include "voice/NetVoiceReceive.h"

namespace {

using Zorvik::AudioLifeCycleStates;
using Zorvik::ZorvikMixer;

constexpr int kRate = Engine::SoftwareMixer::kSampleRate;

// One second of a sine tone at full scale, for looping sources.
std::shared_ptr<Engine::AudioClip> Tone(float hz, float seconds = 1.0f) {
    const int n = static_cast<int>(seconds * kRate);
    std::vector<float> s(static_cast<std::size_t>(n));
    // A whole number of hertz over whole seconds ends on a full cycle, so the tone loops without a
    // jump that would disturb the measured peaks.
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = std::sin(2 * std::numbers::pi_v<float> * hz * i / kRate);
    return Engine::AudioClip::FromSamples("Tone", std::move(s), 1, kRate);
}

// The loudest sample of one channel (0 left, 1 right) in [from_s, to_s) of
// what the sink got since `origin` frames.
float Peak(const Engine::BufferAudioSink& sink, std::size_t origin, int channel, double from_s, double to_s) {
    // Offsets count frames, not samples: the sink's data is interleaved stereo, and Channel is
    // told so by the 2.
    const std::size_t start = origin + static_cast<std::size_t>(from_s * kRate);
    const auto frames = static_cast<std::size_t>((to_s - from_s) * kRate);
    return static_cast<float>(ZorvikTest::Peak(ZorvikTest::Channel(sink.samples(), 2, channel, start, frames)));
}

// The FadedOut events the scene's mixer sends, with their time.
struct FadedOutSeen {
    // The handler holds this object's address, so the object must stay where it is; the destructor
    // names the same object and method to unregister it. Declare it after the scene so that it
    // goes first.
    FadedOutSeen() { Zorvik::EventHandlers::Add(Zorvik::MakeHandler(this, &FadedOutSeen::On)); }
    ~FadedOutSeen() { Zorvik::EventHandlers::Remove(Zorvik::MakeHandler(this, &FadedOutSeen::On)); }
    void On(const void*, Zorvik::AudioSystemLifeCycleEvent& e) {
        if (e.AudioState == AudioLifeCycleStates::FadedOut) times.push_back(Engine::Time::time());
    }
    std::vector<double> times;
};

// The app's lasting audio objects (databases, audio system, system menu),
// the ear at a buffer sink, and an experience scene with a mixer.
struct MixerScene {
    ZorvikTest::RuntimeHarness h;
    std::shared_ptr<Engine::BufferAudioSink> sink = std::make_shared<Engine::BufferAudioSink>();
    Zorvik::Database* database = nullptr;
    Zorvik::SystemMenu* menu = nullptr;
    ZorvikMixer* mixer = nullptr;
    Engine::GameObject* centre = nullptr;

    struct Options {
        bool subSceneLoader = true;
        bool sceneCentre = true;
    };

    MixerScene() {
        // Set before the objects are built, so that what they play goes to this sink from the
        // start.
        Engine::SoftwareMixer::Instance().SetSink(sink);
        h.Build([&] {
            database = Engine::GameObject::Create("Database")->AddComponent<Zorvik::Database>();
            Engine::GameObject::Create("AudioSystem")->AddComponent<Zorvik::AudioSystem>();
            auto* menuObject = Engine::GameObject::Create("SystemMenu");
            auto* ui = Engine::GameObject::Create("SingleShotSound", menuObject->transform())
                           ->AddComponent<Engine::AudioSource>();
            // A source that played by itself would count as a ringing UI sound and hold up the
            // fade-out.
            ui->playOnAwake = false;
            menu = menuObject->AddComponent<Zorvik::SystemMenu>();
            menu->singleShotSound = ui;
        });
        // The tests load their scene after this constructor, and these objects have to outlive
        // that load.
        Engine::Object::DontDestroyOnLoad(database->gameObject());
        Engine::Object::DontDestroyOnLoad(menu->gameObject());
        // The tests read and write stored preferences, so the database has to be open before they
        // go on.
        h.RunUntil([&] { return database->HasOpened(); });
    }

    // An experience scene: sounds(mixerObject) adds the sound objects.
    void Load(const std::function<void(Engine::GameObject*)>& sounds, Options o) {
        h.LoadScene("Place", [&](Engine::Scene scene) {
            if (o.subSceneLoader)
                // No registry in this world: the pass does not wait for one.
                Engine::GameObject::CreateInScene("MultiSceneLite", scene)
                    ->AddComponent<Zorvik::MultiSceneLite>()
                    ->SkipExperienceLibrary = true;
            auto* data = Engine::GameObject::CreateInScene("SceneData", scene);
            auto* definition = data->AddComponent<Zorvik::SceneDefinition>();
            if (o.sceneCentre) {
                centre = Engine::GameObject::Create("Centre", data->transform());
                // The centre and the Audio object stand at different places, so a test can tell
                // from the listener's position which of them was used.
                centre->transform()->SetPosition({3, 0, 4});
                definition->centreOfScene = centre->transform();
            }
            auto* audio = Engine::GameObject::CreateInScene("Audio", scene);
            audio->transform()->SetPosition({-5, 0, 0});
            mixer = audio->AddComponent<ZorvikMixer>();
            if (sounds) sounds(audio);
        });
        h.StepFrames(1);
    }

    void ProfileLoaded() { Zorvik::ObjectSync::Publish(Zorvik::Profile::Loaded(std::string("AAAA1111"))); }

    Engine::Transform* Listener() {
        // A cast to a reference throws if the audio system uses another spatializer, so the test
        // fails here instead of reading through a null pointer.
        auto& dts = dynamic_cast<Zorvik::DTSAudioSpatializer&>(*Zorvik::AudioSystem::instance()->spatializer);
        return dts.ListenerObject->transform();
    }
};

// A tone on a bare engine source with no clip component beside it. It loops, so a source found
// stopped has not simply run out but was stopped by the fade.
Engine::AudioSource* PlainSource(Engine::GameObject* parent, const char* name, float volume, float pan) {
    auto* src = Engine::GameObject::Create(name, parent->transform())->AddComponent<Engine::AudioSource>();
    src->clip = Tone(1000);
    src->loop = true;
    src->playOnAwake = false;
    src->volume = volume;
    src->panStereo = pan;
    return src;
}

TEST(ZorvikMixer, AFirstRunAppliesTheDefaultsAndStoresAllButTheMicrophone) {
    MixerScene s;
    Zorvik::NetVoiceReceive* receiver = nullptr;
    s.Load(
        [&](Engine::GameObject* audio) {
            auto* voice = Engine::GameObject::Create("Voice", audio->transform());
            receiver = voice->AddComponent<Zorvik::NetVoiceReceive>();
            receiver->m_audioSource = voice->AddComponent<Engine::AudioSource>();
        },
        {});
    // Registered before the profile arrives, so that the default voice level has a receiver to
    // reach.
    s.mixer->AddNetVoiceRecieve(receiver);
    using Zorvik::DBPrefs;
    for (const char* key : {ZorvikMixer::commsVolumeKey, ZorvikMixer::sfxVolumeKey, ZorvikMixer::micVolumeKey,
                            ZorvikMixer::videoVolumeKey})
        ASSERT_FALSE(DBPrefs::HasKey(key)) << "a first run";

    s.ProfileLoaded();
    // The levels reach the source only after the listener is placed, so both get time to finish.
    s.h.StepSeconds(1.5);
    EXPECT_FLOAT_EQ(receiver->audioSourceVolume(), 1.0f) << "voice 100";
    EXPECT_FLOAT_EQ(receiver->m_audioSource->volume, 1.0f);
    EXPECT_EQ(s.mixer->finalSFXVolumeMultiplier(), 1.0f);
    using Zorvik::ObjectSync;
    EXPECT_EQ(*ObjectSync::Get<ZorvikMixer::CommsVolChanged>(), 100.0f);
    EXPECT_EQ(*ObjectSync::Get<ZorvikMixer::SFXVolChanged>(), 100.0f);
    EXPECT_NEAR(*ObjectSync::Get<ZorvikMixer::MicVolChanged>(), 2.318f, 0.001f);
    EXPECT_EQ(*ObjectSync::Get<ZorvikMixer::VideoVolChanged>(), 25.0f);
    // The fallback of -1 is below the slider's range, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(DBPrefs::GetFloat(ZorvikMixer::commsVolumeKey, -1), 100.0f);
    EXPECT_EQ(DBPrefs::GetFloat(ZorvikMixer::sfxVolumeKey, -1), 100.0f);
    EXPECT_EQ(DBPrefs::GetFloat(ZorvikMixer::videoVolumeKey, -1), 25.0f);
    EXPECT_FALSE(DBPrefs::HasKey(ZorvikMixer::micVolumeKey)) << "the microphone slider is not written back";
    EXPECT_TRUE(s.mixer->spatializerPositioned);
    EXPECT_EQ(s.Listener()->position(), Engine::Vector3(3, 0, 4)) << "at the scene centre";
    s.h.ExpectNoErrors();
}

TEST(ZorvikMixer, TheSfxSliderIsAMultiplierRoundedToFourPlacesThatSparesIgnoredClips) {
    MixerScene s;
    Zorvik::ZorvikAudioClip* plain = nullptr;
    Zorvik::ZorvikAudioClip* ignored = nullptr;
    s.Load(
        [&](Engine::GameObject* audio) {
            for (auto** clip : {&plain, &ignored}) {
                auto* go = Engine::GameObject::Create(clip == &plain ? "Ambience" : "Fountain", audio->transform());
                *clip = go->AddComponent<Zorvik::ZorvikAudioClip>();
                auto* src = go->AddComponent<Engine::AudioSource>();
                src->clip = Tone(500);
                src->loop = true;
                src->volume = 0.8f;
                (*clip)->m_audioSourceToUse = src;
                (*clip)->SetAudioSourceVolume(0.8f);
            }
        },
        {});
    // The clips start (taking 0.8 as their reference level) once an experience is current.
    s.h.Build([&] {
        auto* library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
        library->currentExperience = Engine::GameObject::Create("Root")->AddComponent<Zorvik::Experience>();
    });
    s.h.StepFrames(3);
    // The reference level has to be taken before the slider moves, as the multiplier is applied to
    // it.
    ASSERT_EQ(plain->MaxVolumeAtStart, 0.8f);
    s.mixer->m_clipsToIgnoreList.emplace_back(ignored);
    struct Case {
        float slider, multiplier;
    };
    // Starting at 0 matters: the clip must come back from silence, so the level has to be worked
    // out from the reference 0.8 and not from the current volume. A slider of 55 gives 0.8 * 0.55
    // = 0.44, and 66.666 / 100 rounds to 0.6667.
    for (const Case& c : std::vector<Case>{{0, 0}, {55, 0.55f}, {66.666f, 0.6667f}, {100, 1}}) {
        SCOPED_TRACE(c.slider);
        // Cleared for each slider value so that the skip message below is counted for this change
        // alone.
        s.h.ClearLog();
        s.mixer->SetSfxVolume(c.slider, true);
        s.h.StepFrames(4);  // a playing clip takes the new level one frame after the change
        EXPECT_EQ(s.mixer->finalSFXVolumeMultiplier(), c.multiplier);
        EXPECT_FLOAT_EQ(plain->m_audioSourceToUse->volume, 0.8f * c.multiplier);
        EXPECT_FLOAT_EQ(ignored->m_audioSourceToUse->volume, 0.8f) << "an ignored clip keeps its level";
        EXPECT_EQ(s.h.LogCount("<color=green>Skipping AdjustStillPlayingAudioVolume for clip: Fountain</color>"), 1);
        // The raw slider value is stored, 66.666 and not the rounded multiplier.
        EXPECT_EQ(Zorvik::DBPrefs::GetFloat(ZorvikMixer::sfxVolumeKey, -1), c.slider);
    }
}

// Before a load every scene sound falls to silence in sceneFadeOutTime,
// whatever its level, and stops; FadedOut follows silence by 3 s more.
TEST(SceneFade, SourcesAtHalfAndFullFallLinearlyToSilenceInThreeSecondsAndStop) {
    MixerScene s;
    Engine::AudioSource* half = nullptr;
    Engine::AudioSource* full = nullptr;
    s.Load(
        [&](Engine::GameObject* audio) {
            // Panned hard left and right, so each source can be measured alone in its own channel.
            half = PlainSource(audio, "Half", 0.5f, -1);
            full = PlainSource(audio, "Full", 1.0f, 1);
        },
        {});
    s.ProfileLoaded();
    ASSERT_TRUE(s.h.RunUntil([&] { return s.mixer->spatializerPositioned; }));
    half->Play();
    full->Play();
    s.h.StepSeconds(0.5);
    // The baseline is the last quarter second of the half second just played, when both sources
    // have settled.
    const std::size_t before = s.sink->frames() - kRate / 4;
    const float left0 = Peak(*s.sink, before, 0, 0, 0.25), right0 = Peak(*s.sink, before, 1, 0, 0.25);
    ASSERT_GT(left0, 0.1f);
    ASSERT_GT(right0, left0 * 1.5f) << "the full source is the louder";

    FadedOutSeen faded;
    // Noted just before the event is sent, so the measured offsets count from the start of the
    // fade.
    const std::size_t origin = s.sink->frames();
    const double start = Engine::Time::time();
    Zorvik::PreLoadExperience pre;
    Zorvik::EventHandlers::Send(pre);
    ASSERT_TRUE(s.h.RunUntil([&] { return !faded.times.empty(); }, 60 * 8));

    for (double t : {0.5, 1.0, 1.5, 2.0, 2.5}) {
        SCOPED_TRACE(t);
        // Each channel is divided by its own baseline, so one line fits both sources: at 1.5 s it
        // gives 1 - 1.5 / 3 = 0.5. Over a 20 ms window the level drops by under 0.01, well inside
        // the tolerance of 0.03.
        const double expected = 1.0 - t / 3.0;
        EXPECT_NEAR(Peak(*s.sink, origin, 0, t, t + 0.02) / left0, expected, 0.03);
        EXPECT_NEAR(Peak(*s.sink, origin, 1, t, t + 0.02) / right0, expected, 0.03);
    }
    // The window opens 50 ms late to leave room for the last fade step, and closes before FadedOut
    // is due at 6 s.
    EXPECT_EQ(Peak(*s.sink, origin, 0, 3.05, 5.9), 0.0f) << "silent from 3 s on";
    EXPECT_EQ(Peak(*s.sink, origin, 1, 3.05, 5.9), 0.0f);
    EXPECT_FALSE(half->isPlaying());
    EXPECT_FALSE(full->isPlaying());
    EXPECT_EQ(half->volume, 0.0f);
    const double after = faded.times.front() - start;
    EXPECT_GE(after, 6.0) << "3 s of fade, then 3 s more";
    EXPECT_LT(after, 6.1);
    EXPECT_EQ(Zorvik::AudioSystem::instance()->AudioState(), AudioLifeCycleStates::FadedOut);
}

TEST(SceneFade, ASilentSceneFadesOutInThreeSecondsUnlessAUISoundStillRings) {
    struct Case {
        const char* name;
        float uiSound_s;
        double fadedOut_s;
    };
    // The 3 s wait begins once nothing rings any more: with the UI tone that is after 5 s, so 5 +
    // 3 = 8. The tone itself is not cut short by the scene's fade.
    for (const Case& c : std::vector<Case>{{"silent", 0, 3.0}, {"a 5 s UI sound rings", 5, 8.0}}) {
        SCOPED_TRACE(c.name);
        MixerScene s;
        s.Load({}, {});
        s.ProfileLoaded();
        ASSERT_TRUE(s.h.RunUntil([&] { return s.mixer->spatializerPositioned; }));
        // The mixer has to hold the same source as the menu, or the tone played below would not
        // delay it.
        ASSERT_EQ(s.mixer->uiAudioSource.get(), s.menu->singleShotSound.get()) << "taken when the mixer started";
        if (c.uiSound_s > 0) {
            s.menu->singleShotSound->clip = Tone(800, c.uiSound_s);
            s.menu->singleShotSound->Play();
        }
        FadedOutSeen faded;
        const double start = Engine::Time::time();
        Zorvik::PreLoadExperience pre;
        Zorvik::EventHandlers::Send(pre);
        ASSERT_TRUE(s.h.RunUntil([&] { return !faded.times.empty(); }, 60 * 10));
        EXPECT_GE(faded.times.front() - start, c.fadedOut_s);
        EXPECT_LT(faded.times.front() - start, c.fadedOut_s + 0.1);
    }
}

// Voice and sound wait for the listener's placement: a scene short of data
// still gets it, with a warning.
TEST(ZorvikMixer, AScenewithoutSubScenesOrCentreStillPlacesTheListener) {
    struct Case {
        MixerScene::Options options;
        const char* warning;
        Engine::Vector3 listener;
    };
    // Without a centre the listener goes to the mixer's own object at -5, 0, 0; without the loader
    // it still goes to the centre at 3, 0, 4.
    const std::vector<Case> cases = {
        {{false, true}, "ZorvikMixer: no sub-scene loader in this scene; its audio is ready once the audio system exists",
         {3, 0, 4}},
        {{true, false}, "ZorvikMixer: the scene has no \"SceneData\" centre; the listener is placed at /Audio",
         {-5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        MixerScene s;
        s.Load({}, c.options);
        s.ProfileLoaded();
        // The small limit shows that the mixer does not sit out a long wait for the part that is
        // absent.
        ASSERT_TRUE(s.h.RunUntil([&] { return s.mixer->spatializerPositioned; }, 10));
        s.h.ExpectLogged(c.warning, Engine::LogType::Warning);
        EXPECT_EQ(s.Listener()->position(), c.listener);
    }
}

TEST(ZorvikMixer, TheSlooshParameterIsScaledByTheSfxMultiplierOnlyInAnExperience) {
    MixerScene s;
    s.Load({}, {});
    // Both group volumes start at 0, so the later reading of 0 means that the earlier call with
    // -10 had no effect.
    s.mixer->mixer = Engine::AudioMixer::FromJson(
        "Scene", R"({"groups": [{"name": "Master", "volume": 0}, {"name": "Head", "parent": "Master", "volume": 0}],
                     "exposed": [{"name": "SlooshVolume", "group": "Head"}, {"name": "MyExposedParam", "group": "Master"}]})");
    ASSERT_TRUE(s.mixer->mixer);
    EXPECT_EQ(ZorvikMixer::GetSlooshVolume(), -1.0f) << "no experience is current";
    ZorvikMixer::SetSlooshVolume(-10);
    Zorvik::ExperienceLibrary* library = nullptr;
    s.h.Build([&] {
        library = Engine::GameObject::Create("Library")->AddComponent<Zorvik::ExperienceLibrary>();
        library->currentExperience = Engine::GameObject::Create("Root")->AddComponent<Zorvik::Experience>();
    });
    EXPECT_EQ(ZorvikMixer::GetSlooshVolume(), 0.0f) << "unchanged by the call without an experience";
    s.mixer->SetSfxVolume(50, false);
    ZorvikMixer::SetSlooshVolume(-10);
    // A slider of 50 gives the multiplier 0.5, and -10 * 0.5 = -5 is what the getter reads back.
    EXPECT_FLOAT_EQ(ZorvikMixer::GetSlooshVolume(), -5.0f);
    ZorvikMixer::SetFadeVolume(-12);
    EXPECT_EQ(ZorvikMixer::sfxFadeDB, -12.0f);
    EXPECT_FLOAT_EQ(ZorvikMixer::GetSlooshVolume(), -5.0f) << "the fade level reaches no parameter";
}

}  // namespace

namespace {

// The group state outlives the scene's mixer: a change made in a group is
// replaced by the level noted when the group began.
TEST(ZorvikMixer, LeavingAGroupRestoresTheSfxLevelNotedWhenItBegan) {
    MixerScene s;
    s.Load({}, {});
    s.ProfileLoaded();
    s.mixer->SetSfxVolume(70, true);
    s.h.StepFrames(1);
    Zorvik::AudioSystem* audio = Zorvik::AudioSystem::instance();
    EXPECT_FALSE(audio->inGroupSession);
    s.mixer->debugTestSession = true;  // as with a second member
    // The session state follows the flag as frames run, so each switch of the flag needs a step
    // before the state is read.
    s.h.StepFrames(1);
    EXPECT_TRUE(audio->inGroupSession);
    // The noted level is in slider units, 70, not the multiplier 0.7.
    EXPECT_EQ(audio->cachedSoloSessionVol, 70.0f);
    s.mixer->SetSfxVolume(20, true);
    s.h.StepFrames(1);
    EXPECT_EQ(s.mixer->finalSFXVolumeMultiplier(), 0.2f) << "the change applies while in the group";
    s.mixer->debugTestSession = false;
    s.h.StepFrames(1);
    EXPECT_FALSE(audio->inGroupSession);
    EXPECT_EQ(s.mixer->finalSFXVolumeMultiplier(), 0.7f);
    EXPECT_EQ(Zorvik::DBPrefs::GetFloat(ZorvikMixer::sfxVolumeKey, -1), 70.0f) << "and is stored";
}

TEST(ZorvikMixer, TheVoiceWalksDropDestroyedReceiversAndTheArVoiceMultiplierAlwaysReapplies) {
    MixerScene s;
    std::vector<Zorvik::NetVoiceReceive*> receivers;
    s.Load(
        [&](Engine::GameObject* audio) {
            for (const char* name : {"Ada", "Bea", "Cal"}) {
                auto* voice = Engine::GameObject::Create(name, audio->transform());
                auto* r = voice->AddComponent<Zorvik::NetVoiceReceive>();
                r->m_audioSource = voice->AddComponent<Engine::AudioSource>();
                receivers.push_back(r);
            }
        },
        {});
    // A receiver may already be on the list, and adding it twice would upset the count of 2 below.
    for (auto* r : receivers)
        if (!s.mixer->CheckIfNetVoiceIsInList(r)) s.mixer->AddNetVoiceRecieve(r);
    // The pointer in receivers[1] is dead from here on and is not used again; the mixer's list is
    // left to find that out by itself.
    Engine::Object::DestroyImmediate(receivers[1]->gameObject());
    // Setting the voice level walks the list, which is when the destroyed entry goes. A slider of
    // 50 gives the receivers a level of 0.5.
    s.mixer->SetVoipVolume(50);
    EXPECT_EQ(s.mixer->netVoiceReceives.size(), 2u) << "the destroyed one is dropped, silently";
    s.h.StepSeconds(1);
    EXPECT_FLOAT_EQ(receivers[0]->audioSourceVolume(), 0.5f);
    EXPECT_FLOAT_EQ(receivers[2]->audioSourceVolume(), 0.5f);

    receivers[0]->m_audioSource->volume = 0.9f;  // someone else wrote the source
    s.mixer->SetArVOIPVolumeMultiplier(1.0f);
    EXPECT_FLOAT_EQ(receivers[0]->m_audioSource->volume, 0.5f) << "an equal multiplier still re-applies";
    // The source level is worked out as the voice level times the multiplier, 0.5 * 0.5 = 0.25,
    // and not from what the source held.
    s.mixer->SetArVOIPVolumeMultiplier(0.5f);
    EXPECT_FLOAT_EQ(receivers[2]->m_audioSource->volume, 0.25f);
    s.mixer->RemoveNetVoiceRecieve(receivers[0]);
    EXPECT_FALSE(s.mixer->CheckIfNetVoiceIsInList(receivers[0]));
    s.h.ExpectNoErrors();
}

}  // namespace

namespace {

// After the first experience the profile is there when the next scene's mixer
// wakes: the hub hands it over at once and the placement runs from the wake.
TEST(ZorvikMixer, AProfileLoadedBeforeTheSceneIsAppliedWhenTheMixerWakes) {
    MixerScene s;
    // No scene mixer exists yet, so the profile reaches it only because ObjectSync keeps the value
    // for a later subscriber.
    s.ProfileLoaded();
    s.Load({}, {});
    EXPECT_EQ(Zorvik::DBPrefs::GetFloat(ZorvikMixer::commsVolumeKey, -1), 100.0f) << "applied inside the wake";
    ASSERT_TRUE(s.h.RunUntil([&] { return s.mixer->spatializerPositioned; }, 10));
    EXPECT_EQ(s.Listener()->position(), Engine::Vector3(3, 0, 4));
    s.h.ExpectNoErrors();
}

}  // namespace
