/*
 * Plays whole scenes and judges them by what the buffer sink recorded, by source volumes and by
 * playing flags. MixedScene pairs a stand-alone clip with a sequence container and is used for the
 * scene fade-out, the return with a fade-in and the dip. TimelineScene hangs an activation track
 * under either a clip or a container and lets a director switch it. The last two tests cover
 * animation events that name a sound object and the spawner together with the profiler. In each
 * test the sound objects go in while Load builds the scene, and time then moves only when the
 * harness is stepped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SceneSoundRig.h"
#include "audio/ZorvikAudioActivationTrack.h"
#include "audio/ZorvikAudioAnimEvent.h"
#include "audio/ZorvikAudioContainerSpawner.h"
#include "audio/ZorvikAudioMiniProfiler.h"
#include "experiences/ExperienceEvents.h"
#include "foundation/EventHandlers.h"
#include "platform/animation/AnimationEventPlayer.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Template.h"

namespace {

using SceneSound::Rig;
using Zorvik::ZorvikAudioClip;
using Zorvik::ZorvikAudioSequenceContainer;

// A clip that plays on entry and a container that plays on entry, both long.
struct MixedScene {
    Rig r;
    ZorvikAudioClip* ambience = nullptr;
    ZorvikAudioSequenceContainer* music = nullptr;
    MixedScene() {
        r.Load([&](Engine::GameObject* audio) {
            // Both sounds have the volume 0.5, so neither can peak above 0.5 alone, while the two
            // together can come close to 1. The thresholds in the tests below rely on this.
            ambience = r.Clip(audio, "Ambience", 20.0f, 0.5f);
            ambience->m_playSequenceOnAwake = true;
            ambience->m_audioSourceToUse->loop = true;
            auto* go = Engine::GameObject::Create("Music", audio->transform());
            music = go->AddComponent<ZorvikAudioSequenceContainer>();
            music->m_playSequenceOnAwake = true;
            // The member does not loop, but the longer test steps about 12.25 s in total, so its
            // 20 s tone cannot run out and be mistaken for a stop.
            ZorvikAudioClip* member = r.Clip(go, "Music0", 20.0f, 0.5f);
            member->m_containerType = ZorvikAudioClip::ContainerType::Sequence;
            music->m_audioClips.emplace_back(member);
        });
        r.h.StepSeconds(3.5);  // through the entry fade
    }
};

TEST(SceneSounds, TheSceneIsSilentThreeSecondsAfterFadingOut) {
    MixedScene s;
    // frames() marks the present end of the recording. Peak counts its seconds from such a mark,
    // so it has to be taken before the time is stepped.
    const std::size_t before = s.r.sink->frames();
    s.r.h.StepSeconds(0.2);
    ASSERT_GT(s.r.Peak(before, 0, 0.2), 0.5f) << "both sound";
    const std::size_t origin = s.r.sink->frames();
    Zorvik::PreLoadExperience pre;
    // Here the fade-out is set off by the event that precedes loading an experience; the next test
    // calls the mixer directly.
    Zorvik::EventHandlers::Send(pre);
    s.r.h.StepSeconds(4);
    EXPECT_GT(s.r.Peak(origin, 1.0, 1.2), 0.2f) << "fading";
    // The window keeps 0.1 s clear of the end of the fade and of the end of the four recorded
    // seconds. The peak must be exactly zero, which a sound that is merely very quiet would not
    // give.
    EXPECT_EQ(s.r.Peak(origin, 3.1, 3.9), 0.0f) << "silent from 3 s on";
    EXPECT_TRUE(s.music->Stopped);
    EXPECT_FALSE(s.ambience->IsPlaying());
}

TEST(SceneSounds, MusicSwitchedBackOnReturnsWithTheEntryFadeAndDips) {
    MixedScene s;
    s.r.mixer->FadeOutSceneMaster();
    s.r.h.StepSeconds(3.5);
    ASSERT_FALSE(s.ambience->IsPlaying());
    ASSERT_TRUE(s.music->Stopped);

    const std::size_t origin = s.r.sink->frames();
    // The flag is set before the retrigger calls. Both calls are made because the scene holds a
    // container as well as a clip.
    s.r.mixer->retriggerSequenceEnabled = true;
    s.r.mixer->RetriggerAudioSequences();
    s.r.mixer->RetriggerAudioClips();
    ZorvikAudioClip* member = s.music->m_audioClips[0].get();
    s.r.h.StepSeconds(0.25);
    // At full level the two tones would peak near 1, so a peak under 0.3 after 0.2 s means that
    // they are climbing and did not jump back.
    EXPECT_LT(s.r.Peak(origin, 0.2, 0.25), 0.3f) << "rising again";
    EXPECT_TRUE(s.ambience->isFadingIn());
    EXPECT_TRUE(member->isFadingIn());
    s.r.h.StepSeconds(3.5);
    for (ZorvikAudioClip* clip : {s.ambience, member}) {
        EXPECT_TRUE(clip->IsPlaying()) << clip->name();
        // The volume is read from each source rather than from the sink, because the recorded peak
        // mixes the two and could hide one at the wrong level.
        EXPECT_NEAR(clip->m_audioSourceToUse->volume, 0.5f, 0.001f) << clip->name() << " back at its level";
    }
    // The fade time has to be set before EnableDip. With 0.5 s the dip is complete within the 1.5
    // s stepped, and 0.5 halved gives the expected 0.25.
    s.r.mixer->m_dipFadeTime = 0.5f;
    s.r.mixer->EnableDip();
    s.r.h.StepSeconds(1.5);
    for (ZorvikAudioClip* clip : {s.ambience, member})
        EXPECT_NEAR(clip->m_audioSourceToUse->volume, 0.25f, 0.01f) << clip->name() << " dipped to half";
}

// A timeline whose activation track switches on the track object under a
// clip (or a container) while the timeline clip "Chime" runs from 1 s to 5 s.
struct TimelineScene {
    Rig r;
    Engine::PlayableDirector* director = nullptr;
    Engine::GameObject* trackObject = nullptr;
    ZorvikAudioClip* clip = nullptr;
    ZorvikAudioSequenceContainer* container = nullptr;

    explicit TimelineScene(bool underContainer) {
        auto asset = std::make_shared<Engine::TimelineAsset>("Show");
        asset->duration = 6;
        asset->AddTrack("Sounds", Engine::TrackKind::Activation).AddClip({"Chime", 1, 5});
        r.Load([&](Engine::GameObject* audio) {
            Engine::GameObject* owner = nullptr;
            if (underContainer) {
                owner = Engine::GameObject::Create("Bells", audio->transform());
                container = owner->AddComponent<ZorvikAudioSequenceContainer>();
                ZorvikAudioClip* member = r.Clip(owner, "Bells0", 10.0f);
                member->m_containerType = ZorvikAudioClip::ContainerType::Sequence;
                container->m_audioClips.emplace_back(member);
                clip = member;
            } else {
                clip = r.Clip(audio, "Bell", 10.0f);
                clip->m_containerType = ZorvikAudioClip::ContainerType::SingleShot;
                owner = clip->gameObject();
            }
            // The track object is a child of the clip or container it works on, which is why owner
            // is chosen in the branches above.
            trackObject = Engine::GameObject::Create("Chime Track", owner->transform());
            auto* track = trackObject->AddComponent<Zorvik::ZorvikAudioActivationTrack>();
            track->m_timelineAsset = asset;
            track->m_stopOnDisable = true;
            // The track object starts switched off, so that the director's activation is what
            // enables it.
            trackObject->SetActive(false);
            auto* timeline = Engine::GameObject::Create("Timeline", audio->transform());
            director = timeline->AddComponent<Engine::PlayableDirector>();
            director->playOnAwake = false;
            director->playableAsset = asset;
            // The binding goes by track name, so "Sounds" must match the name given to AddTrack.
            director->SetGenericBinding("Sounds", trackObject);
            track->m_audioTimelineRef = director;
        });
        r.h.StepFrames(2);
    }
};

TEST(SceneSounds, AnActivationTrackUnderATimelineSeeksItsClip) {
    TimelineScene s(false);
    // "Chime" starts at 1 s, so a timeline time of 2.5 s is 1.5 s into it; the log and the source
    // time must both show 1.5. No frame is stepped after Play, so the track has to react within
    // that call.
    s.director->SetTime(2.5);
    s.director->Play();
    EXPECT_TRUE(s.trackObject->activeSelf());
    s.r.h.ExpectLogged("I seeked, I saw, I sonquered..sort of... at time of : 1.5");
    EXPECT_TRUE(s.clip->IsPlaying());
    EXPECT_NEAR(s.clip->m_audioSourceToUse->time(), 1.5f, 0.02f);
    EXPECT_FALSE(s.clip->m_shouldSeek);
    // From 2.5 s there are 2.5 s left until "Chime" ends at 5 s and the track object is switched
    // off. The 10 s tone would then have reached only about 4 s, so the silence checked after
    // another 1.5 s cannot come from the tone running out.
    ASSERT_TRUE(s.r.h.RunUntil([&] { return !s.trackObject->activeSelf(); }, 60 * 4));
    s.r.h.StepSeconds(1.5);
    EXPECT_FALSE(s.clip->IsPlaying()) << "switched off: the clip stops with its own fade-out";
}

TEST(SceneSounds, AnActivationTrackRestartsAStoppedContainerWhenEnabled) {
    TimelineScene s(true);
    s.container->StopSequence(0.1f, false);
    // The stop has a short fade, so Stopped is waited for. Starting the director earlier would not
    // test a restart from the stopped state.
    ASSERT_TRUE(s.r.h.RunUntil([&] { return s.container->Stopped; }, 60));
    s.director->Play();
    // The director starts at 0 and "Chime" at 1 s, so the track object comes on after about a
    // second. Stopped must already be cleared then, while the clip itself gets two more frames to
    // start.
    ASSERT_TRUE(s.r.h.RunUntil([&] { return s.trackObject->activeSelf(); }, 90));
    EXPECT_FALSE(s.container->Stopped);
    s.r.h.StepFrames(2);
    EXPECT_TRUE(s.clip->IsPlaying());
}

TEST(SceneSounds, AnimationEventsPlayTheNamedObjectLookingItUpOnce) {
    Rig r;
    ZorvikAudioClip* bell = nullptr;
    Engine::AnimationEventPlayer* player = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        bell = r.Clip(audio, "Bell", 0.2f);
        // "Plain" has neither a clip nor a container, so the event that names it can be answered
        // only with an error.
        Engine::GameObject::Create("Plain", audio->transform());
        auto* animated = Engine::GameObject::Create("Door", audio->transform());
        animated->AddComponent<Zorvik::ZorvikAudioAnimEvent>();
        player = animated->AddComponent<Engine::AnimationEventPlayer>();
        player->playOnEnable = false;
        player->length = 1;
        // The bell lasts 0.2 s. The looks fall at 0.15 s (first event sounding), 0.45 s
        // (finished), 0.55 s (second event sounding) and 0.85 s, after the event at 0.7 s has
        // named "Plain" and logged its error.
        player->events = {{0.1f, "PlayAnimationAudio", "Bell"}, {0.5f, "PlayAnimationAudio", "Bell"},
                          {0.7f, "PlayAnimationAudio", "Plain"}};
    });
    r.h.StepFrames(2);
    player->Play();
    r.h.StepSeconds(0.15);
    EXPECT_TRUE(bell->IsPlaying());
    bell->gameObject()->SetName("Renamed");  // remembered: no second look-up
    r.h.StepSeconds(0.3);
    ASSERT_FALSE(bell->IsPlaying());
    r.h.StepSeconds(0.1);
    EXPECT_TRUE(bell->IsPlaying()) << "the second event plays the remembered object";
    r.h.StepSeconds(0.3);
    r.h.ExpectLogged("can't find audioClip or sequence container to trigger an event on", Engine::LogType::Error);
}

TEST(SceneSounds, TheSpawnerBuildsNamedClipAndContainerObjectsAndTheProfilerListsThem) {
    Rig r;
    Zorvik::ZorvikAudioContainerSpawner* spawner = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        spawner = audio->AddComponent<Zorvik::ZorvikAudioContainerSpawner>();
        spawner->m_sceneMixerRef = audio->transform();
        spawner->p_singleshotContainer = Engine::Template::FromJson(
            {{"name", "Clip"}, {"components", {{{"type", "Engine.AudioSource"}}, {{"type", "Zorvik.ZorvikAudioClip"}}}}});
        spawner->p_sequenceContainerParent =
            Engine::Template::FromJson({{"name", "Seq"}, {"components", {{{"type", "Zorvik.ZorvikAudioSequenceContainer"}}}}});
        spawner->p_activationTrackTemplate = Engine::Template::FromJson(
            {{"name", "Track"}, {"components", {{{"type", "Zorvik.ZorvikAudioActivationTrack"}}}}});
    });
    // The count is taken before the spawn because the new object's name contains the count after
    // it: with no children before, it would be "Rain 1".
    const int before = r.audio->transform()->childCount();
    spawner->m_templateParentName = "Rain";
    // This has to be set before the spawns, since it decides whether they add to
    // m_listActivationTracks, which is checked below.
    spawner->m_shouldIncludeActivationTracks = true;
    spawner->SpawnSingleShotContainer();
    EXPECT_TRUE(r.audio->transform()->Find("Rain " + std::to_string(before + 1))) << "named by the new child count";
    spawner->SpawnSequenceContainer(2);
    Engine::Transform* seq = r.audio->transform()->Find("Rain");
    ASSERT_TRUE(seq);
    auto* container = seq->gameObject()->GetComponent<ZorvikAudioSequenceContainer>();
    ASSERT_EQ(container->m_audioClips.size(), 2u);
    // The container takes the bare name "Rain", and its members add their index from 0, so the
    // second is "Rain1" without a space.
    EXPECT_EQ(container->m_audioClips[1]->name(), "Rain1");
    EXPECT_EQ(container->m_audioClips[0]->m_containerType, ZorvikAudioClip::ContainerType::Sequence);
    EXPECT_EQ(spawner->m_listActivationTracks.size(), 3u);
    // An empty name is refused with an error, so this call adds no object.
    spawner->m_templateParentName.clear();
    spawner->SpawnSequenceContainer(0);
    r.h.ExpectLogged("Name is blank, you need to enter a name before spawning", Engine::LogType::Error);

    Zorvik::ZorvikAudioMiniProfiler* profiler = nullptr;
    r.h.Build([&] { profiler = r.audio->AddComponent<Zorvik::ZorvikAudioMiniProfiler>(); });
    r.h.StepFrames(1);
    // One single-shot clip and two container members make three; the refused spawn contributes
    // none.
    EXPECT_EQ(profiler->m_listOfZorvikAudioClips.size(), 3u);
}

}  // namespace
