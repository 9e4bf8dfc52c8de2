/*
 * Exercises small scene audio components and checks their effect on sources, mixer snapshots,
 * positions and the log. Each test builds its own scene, through Rig::Load or ToolkitScene, and
 * sets up the components inside the build callbacks. It then steps the harness clock or calls the
 * component directly and looks at the result. The sequencer tests share EventScene, which sends
 * named animation events to an animated object; the bus test needs the helicopter, its animation
 * state and the bus to be in place before the scene starts.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ToolkitRig.h"
#include "audio/AnimationDelegate.h"
#include "audio/AnimationEventSequencer.h"
#include "audio/AudioAnchor.h"
#include "audio/AudioBus.h"
#include "audio/AudioChecker.h"
#include "audio/AudioDipper.h"
#include "audio/LinearAudioSequence.h"
#include "audio/SFX_Reference.h"
#include "experiences/AnimationSync.h"
#include "experiences/ExperienceLibrary.h"
#include "experiences/GraphicsQuality.h"
#include "foundation/EventHandlers.h"
#include "platform/animation/AnimationEvent.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioMixerSnapshot.h"

namespace {

using namespace Zorvik::ZorvikAudioTools;
using SceneSound::ToolkitScene;

struct EventScene {
    // heli must stay declared before scene. The callback passed to scene's constructor assigns
    // heli, and members are initialised in declaration order, so a later heli would be set back to
    // null by its own initialiser.
    Engine::GameObject* heli = nullptr;
    ToolkitScene<AnimationEventSequencer> scene;
    EventScene()
        : scene(
              1, 6.0f,
              [](AnimationEventSequencer* s) {
                  // With playing on wake switched off, a source that sounds in these tests was
                  // started by an event.
                  s->PlayOnAwake = false;
                  s->AnimatedObjectName = "Heli";
                  // "both" is in the two lists on purpose, so that one event asks for a stop and a
                  // start.
                  s->ValidEvents = {"go", "both"};
                  s->StopEvents = {"halt", "both"};
              },
              [this](Engine::GameObject* audio) {
                  heli = Engine::GameObject::Create("Heli", audio->transform());
                  heli->AddComponent<Engine::Animator>();
              }) {
        scene.r.h.StepFrames(2);
    }
    void Fire(const std::string& value) {
        Engine::AnimationEventReceiver::Send(heli, Engine::AnimationEvent{0, "PlayAnimationAudio", value});
    }
};

// Each quality change looks the animator up again; the handler stays
// subscribed once, so an event runs it once.
TEST(AnimationEventSequencer, OneHandlerCallPerEventAfterQualityChanges) {
    EventScene s;
    // The scene callback gives the object only an animator, so a delegate found here was added
    // while the scene started up.
    auto* delegate = s.heli->GetComponent<Zorvik::AnimationDelegate>();
    ASSERT_NE(delegate, nullptr);
    // If each new look-up subscribed again without dropping the old handler, the count would be
    // four after the first subscription and three changes.
    for (int i = 0; i < 3; ++i) {
        Zorvik::GraphicsQuality::Changed changed;
        Zorvik::EventHandlers::Send(changed);
    }
    EXPECT_EQ(delegate->OnAnimationEventCount(), 1u);
}

TEST(AnimationEventSequencer, EventsPlayAndStopTheSequence) {
    EventScene s;
    s.Fire("go");
    EXPECT_TRUE(s.scene.sources[0]->isPlaying());
    s.scene.r.h.StepFrames(3);
    s.Fire("halt");
    EXPECT_FALSE(s.scene.sources[0]->isPlaying());
    s.scene.r.h.StepFrames(3);
    // The sequence was stopped by "halt", so a match that ignored case would show up as a playing
    // source.
    s.Fire("Go");  // exact comparison
    EXPECT_FALSE(s.scene.sources[0]->isPlaying());
    // The event is in both lists, and the source must be playing afterwards. Handling the stop
    // after the start would leave it silent.
    s.Fire("both");  // stops, then plays
    EXPECT_TRUE(s.scene.sources[0]->isPlaying());
}

TEST(AudioDipper, ChecksEverySecondFromFiveSecondsAndMutingWins) {
    SceneSound::Rig r;
    Zorvik::AudioDipper* dipper = nullptr;
    Engine::GameObject* talk = nullptr;
    Engine::GameObject* film = nullptr;
    // The snapshots carry no volumes because the test only asks which one is current, not how it
    // sounds.
    auto mixer = Engine::AudioMixer::FromJson(
        "Dips", R"({"groups": [{"name": "Master"}], "snapshots": [{"name": "Normal", "volumes": {}},
            {"name": "Ducked", "volumes": {}}, {"name": "Muted", "volumes": {}}], "startSnapshot": "Normal"})");
    ASSERT_TRUE(mixer);
    r.Load([&](Engine::GameObject* audio) {
        talk = Engine::GameObject::Create("Talk", audio->transform());
        film = Engine::GameObject::Create("Film", audio->transform());
        // Both watched objects start inactive, so neither the duck list nor the mute list has a
        // reason to act until the test switches them on.
        talk->SetActive(false);
        film->SetActive(false);
        dipper = Engine::GameObject::Create("Dipper", audio->transform())->AddComponent<Zorvik::AudioDipper>();
        dipper->snapshotMixer = mixer;
        dipper->normal = mixer->FindSnapshot("Normal");
        dipper->ducked = mixer->FindSnapshot("Ducked");
        dipper->muted = mixer->FindSnapshot("Muted");
        dipper->DuckIfActive.emplace_back(talk);
        dipper->MuteIfActive.emplace_back(film);
    });
    // Counted from the end of Load, the looks fall at about 4.0, 4.5, 5.5, 6.5 and 7.5 s. The
    // objects go on at 4.0 s, but the snapshot is still normal at 4.5 s; the check at five seconds
    // then makes it muted, although talk is active too. Each later step of one second spans one
    // more check, giving ducked and then normal.
    r.h.StepSeconds(4.0);
    talk->SetActive(true);
    film->SetActive(true);
    EXPECT_EQ(mixer->currentSnapshot(), dipper->normal);
    r.h.StepSeconds(0.5);
    EXPECT_EQ(mixer->currentSnapshot(), dipper->normal);  // not yet five seconds
    r.h.StepSeconds(1.0);
    EXPECT_EQ(mixer->currentSnapshot(), dipper->muted);
    film->SetActive(false);
    r.h.StepSeconds(1.0);
    EXPECT_EQ(mixer->currentSnapshot(), dipper->ducked);
    talk->SetActive(false);
    r.h.StepSeconds(1.0);
    EXPECT_EQ(mixer->currentSnapshot(), dipper->normal);
}

TEST(AudioAnchor, MovesItsSourcesAndSkipsDestroyedOnes) {
    SceneSound::Rig r;
    AudioAnchor* anchor = nullptr;
    Engine::AudioSource* kept = nullptr;
    Engine::AudioSource* gone = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        anchor = Engine::GameObject::Create("Anchor", audio->transform())->AddComponent<AudioAnchor>();
        anchor->transform()->SetPosition(Engine::Vector3(3, 2, 1));
        kept = Engine::GameObject::Create("Kept", audio->transform())->AddComponent<Engine::AudioSource>();
        gone = Engine::GameObject::Create("Gone", audio->transform())->AddComponent<Engine::AudioSource>();
        // The source to be destroyed stands ahead of the live one, so a walk that ended at the
        // dead entry would not reach the live one.
        anchor->AudioSources->emplace_back(gone);
        anchor->AudioSources->emplace_back(kept);
    });
    // The object is destroyed at once, not at the end of a frame, so the entry is already dead
    // when the next two frames run.
    Engine::Object::DestroyImmediate(gone->gameObject());
    r.h.StepFrames(2);
    EXPECT_EQ(kept->transform()->position(), Engine::Vector3(3, 2, 1));
}

TEST(SFX_Reference, PlayItTriggersTheContainerOnlyWhenItIsNotPlaying) {
    SceneSound::Rig r;
    Zorvik::SFX_Reference* ref = nullptr;
    Zorvik::ZorvikAudioSequenceContainer* container = nullptr;
    Zorvik::ZorvikAudioClip* member = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        auto* go = Engine::GameObject::Create("Shout", audio->transform());
        container = go->AddComponent<Zorvik::ZorvikAudioSequenceContainer>();
        member = r.Clip(go, "Shout0", 0.5f);
        member->m_containerType = Zorvik::ZorvikAudioClip::ContainerType::Sequence;
        container->m_audioClips.emplace_back(member);
        ref = Engine::GameObject::Create("Breath", audio->transform())->AddComponent<Zorvik::SFX_Reference>();
        ref->SFX_Ref = "Shout";
    });
    r.h.StepFrames(2);
    // The flag is set by hand, so the container counts as playing while its member is silent.
    // PlayIt must still resolve "Shout" to the container but start nothing; a member that plays
    // here would mean the flag was ignored.
    container->m_isPlayingSequence = true;
    ref->PlayIt();
    r.h.StepFrames(2);
    EXPECT_EQ(ref->SFX_Player.get(), container);
    EXPECT_FALSE(member->IsPlaying());
    container->m_isPlayingSequence = false;
    ref->PlayIt();
    // The start is waited for rather than expected on return from PlayIt, since the container may
    // need some frames to reach its member.
    ASSERT_TRUE(r.h.RunUntil([&] { return member->IsPlaying(); }, 30));
}

TEST(AudioChecker, CheckForMissingAudioOnlyLogs) {
    SceneSound::Rig r;
    Zorvik::AudioChecker* checker = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        checker = Engine::GameObject::Create("Checker", audio->transform())->AddComponent<Zorvik::AudioChecker>();
    });
    // The scene holds nothing for the checker to look up except what the rig provides, and the log
    // line is the one result that is checked.
    checker->CheckForMissingAudio();
    r.h.ExpectLogged("Testing audio references");
}

// In a boardroom, the helicopter sequence found on its pad is started by
// its bus with the already-playing check and stops playing on wake.
TEST(AudioBus, HelicopterOnItsPadStartsWithTheAlreadyPlayingCheck) {
    LinearAudioSequence* seq = nullptr;
    Zorvik::AnimationSync* sync = nullptr;
    ToolkitScene<LinearAudioSequence> scene(
        1, 6.0f,
        [&seq](LinearAudioSequence* s) {
            // The second callback hands seq to the bus, so this one has to run first; otherwise
            // BussedSequence would be set to null.
            seq = s;
            s->autoAssignAnimSync = true;
            // This name has to match the object created below, because the sequence finds its
            // AnimationSync through it, as the animSyncRef check shows.
            s->animatedObjectName = "Chopper_01_Approach_High";
        },
        [&](Engine::GameObject* audio) {
            Zorvik::ExperienceLibrary::instance()->currentExperience->experienceID = "Boardroom_HD";
            auto* chopper = Engine::GameObject::Create("Chopper_01_Approach_High", audio->transform());
            // The prop's animator stands in its approach state.
            auto* animator = chopper->AddComponent<Engine::Animator>();
            animator->layers = {"Base Layer"};
            animator->states = {"Approach"};
            animator->Play("Approach", 0, 0.3f);
            sync = chopper->AddComponent<Zorvik::AnimationSync>();
            // The state name must equal the one the animator is playing, and the time 0.3 is given
            // to both the animator and the sync so that they agree.
            sync->helicopterApproachState = "Approach";
            sync->currentAnimTime = 0.3f;
            auto* bus = Engine::GameObject::Create("Bus", audio->transform())->AddComponent<AudioBus>();
            bus->BusConfiguration = BusConfig::Create();
            bus->BussedSequence = seq;
        });
    EXPECT_EQ(scene.seq->animSyncRef.get(), sync);
    EXPECT_FALSE(scene.seq->PlayOnAwake);
    EXPECT_TRUE(scene.seq->IsPlaying());
    // The bus has already started the sequence, so a further Play with the check switched on ends
    // in the log message.
    scene.seq->Play(false, true);
    scene.r.h.ExpectLogged("Already playing abstract sequence");
    // The times 0.17 and 0.415 lie on either side of the 0.3 used for the start, and neither
    // counts as on the pad; 0.5 is well past it.
    for (float t : {0.17f, 0.415f, 0.5f}) {
        sync->currentAnimTime = t;
        EXPECT_FALSE(sync->IsHelicopterOnHeliPad()) << t;
    }
}

}  // namespace
