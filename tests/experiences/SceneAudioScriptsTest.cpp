// Scene audio scripts and movement-triggered audio in a scene whose sounds
// are ready: what they play is seen at the clip and container components
// (and the mixer's sink behind them), and a missing partner only logs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/SceneSoundRig.h"
#include "experiences/scene/BouncingRocksAudioTrigger.h"
#include "experiences/scene/CESAudioControlScript.h"
#include "experiences/scene/FallingRockAudioTrigger.h"
#include "experiences/scene/FallingRocksAudio.h"
#include "experiences/scene/NewObjectIsMoving.h"
#include "experiences/scene/ObjectIsMoving.h"
#include "experiences/scene/SplashStartSFXScript.h"
#include "experiences/scene/TriggerAudio.h"
#include "experiences/scene/TriggerAudioSlideSwitch.h"
#include "experiences/scene/TunnelAudioSnapshot.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/physics/BoxCollider.h"
#include "support/RuntimeHarness.h"

namespace {

using Engine::GameObject;
using ZorvikTest::RuntimeHarness;

// The size is the full edge length, so the default box reaches 0.5 to each side of its object.
Engine::BoxCollider* Box(GameObject* go, bool trigger, Engine::Vector3 size = {1, 1, 1}) {
    auto* box = go->AddComponent<Engine::BoxCollider>();
    box->isTrigger = trigger;
    box->size = size;
    return box;
}

// A solid rock high above the trigger at the origin.
GameObject* Rock(const std::string& name, const std::string& tag) {
    // At a height of 10 the rock is clear of a trigger at the origin. Nothing can sound until a
    // test moves it there, and that move is the entry the trigger scripts react to.
    auto* rock = GameObject::Create(name);
    rock->SetTag(tag);
    Box(rock, false, {0.2f, 0.2f, 0.2f});
    rock->transform()->SetPosition({0, 10, 0});
    return rock;
}

// The two scripts filter on different things, so each is also given what the other one accepts:
// the bounce passes with an untagged RockFall and refuses a Boulder that carries the AudioTrigger
// tag.
TEST(RockTriggers, OnlyTheTagAudioTriggerSoundsTheFallAndOnlyTheNameRockFallTheBounce) {
    struct Case {
        const char* what;
        bool bounce;  // else the falling-rock trigger
        const char* name;
        const char* tag;
        bool sounds;
    };
    const Case cases[] = {
        {"fall, tagged", false, "Boulder", "AudioTrigger", true},
        {"fall, other tag", false, "Boulder", "Untagged", false},
        {"bounce, RockFall", true, "RockFall", "Untagged", true},
        {"bounce, other name", true, "Boulder", "AudioTrigger", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneSound::Rig rig;
        Zorvik::ZorvikAudioClip* clip = nullptr;
        GameObject* rock = nullptr;
        rig.Load([&](GameObject* audio) {
            // The falling-rock script sits on the clip's own object, while the bouncing one sits
            // on a separate ledge and reaches the clip through its object name. The sound is long
            // enough to be still playing when it is checked two frames after the entry.
            clip = rig.Clip(audio, "RockSound", 2.0f);
            if (c.bounce) {
                auto* trigger = GameObject::CreateInScene("Ledge", audio->scene());
                Box(trigger, true);
                trigger->AddComponent<Zorvik::BouncingRocksAudioTrigger>()->m_nameOfAudioObject = "RockSound";
            } else {
                Box(clip->gameObject(), true);
                clip->gameObject()->AddComponent<Zorvik::FallingRockAudioTrigger>();
            }
        });
        rock = Rock(c.name, c.tag);
        // The rock first stays above for a few frames, so the silence checked next shows that its
        // mere presence starts nothing.
        rig.h.StepFrames(5);
        ASSERT_FALSE(clip->IsPlaying());
        rock->transform()->SetPosition({0, 0, 0});
        rig.h.StepFrames(2);
        EXPECT_EQ(clip->IsPlaying(), c.sounds);
    }
}

// The kind number picks the script to build: 0 falling rock, 1 bouncing rock, 2 the crack, 3 a
// watcher whose object does not exist, 4 a watcher whose object exists but which has no audio
// source. Each case must log exactly its own message as an error.
TEST(RockTriggers, AMissingSoundLogsItsErrorAndStaysSilent) {
    struct Case {
        const char* what;
        int kind;
        const char* error;
    };
    const Case cases[] = {
        {"falling rock", 0,
         "Both the zorvik audio clip and the zorvik sequence container are null for the falling rock in mountainside, "
         "audio won't play without fixing this"},
        {"bouncing rock", 1,
         "Both the zorvik audio clip and the zorvik sequence container are null for the bouncing rock in mountainside, "
         "audio won't play without fixing this"},
        {"falling rocks' crack", 2, "No rock crack clip or container, this should be fixed"},
        {"moving check", 3, "Game object to try a check is moving either doesn't exist or is disabled"},
        {"moving sources", 4, "Audio Sources are null, fix this!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneSound::Rig rig;
        rig.h.Log().SetCapture(true);
        Engine::AudioSource* own = nullptr;
        rig.Load([&](GameObject* audio) {
            auto* go = GameObject::CreateInScene("Script", audio->scene());
            if (c.kind == 0) {
                Box(go, true);
                go->AddComponent<Zorvik::FallingRockAudioTrigger>();
            } else if (c.kind == 1) {
                Box(go, true);
                go->AddComponent<Zorvik::BouncingRocksAudioTrigger>()->m_nameOfAudioObject = "Nowhere";
            } else if (c.kind == 2) {
                go->AddComponent<Engine::ParticleSystem>();
                go->AddComponent<Zorvik::FallingRocksAudio>()->m_rockCrackAudioObjectName = "Nowhere";
            } else {
                GameObject::CreateInScene("Door", audio->scene());
                // Only the watcher without its object gets a source, so this pointer also marks
                // the one case where the mute check below applies.
                if (c.kind == 3) own = go->AddComponent<Engine::AudioSource>();
                // Kind 4 does find the Door, so its error can only come from the lack of sources.
                go->AddComponent<Zorvik::NewObjectIsMoving>()->ObjectToTestName = c.kind == 3 ? "Nowhere" : "Door";
            }
        });
        rig.h.StepFrames(3);
        rig.h.ExpectLogged(c.error, Engine::LogType::Error);
        if (own) {
            rig.h.StepFrames(10);
            EXPECT_FALSE(own->mute) << "without the watched object its sources are left alone";
        }
        if (c.kind == 0) {
            // The rock carries the accepted tag, so the script gets past its filter and reaches
            // the point of playing with neither a clip nor a container.
            GameObject* rock = Rock("RockFall", "AudioTrigger");
            rock->transform()->SetPosition({0, 0, 0});
            rig.h.StepFrames(2);  // nothing to play: no crash, no sound
        }
    }
}

// The crack is tied to the particle count being exactly one, and it is armed again only after the
// count has been seen at zero. The test walks the count through 2, 1, 0 and 1 to show both halves
// of that rule.
TEST(FallingRocksAudio, TheCrackPlaysAtExactlyOneParticleAndNotAgainUntilAllHaveGone) {
    SceneSound::Rig rig;
    Zorvik::ZorvikAudioClip* crack = nullptr;
    Engine::ParticleSystem* ps = nullptr;
    GameObject* falling = nullptr;
    rig.Load([&](GameObject* audio) {
        falling = GameObject::Create("RockFall", audio->transform());
        crack = rig.Clip(audio, "Rocks", 0.2f);
        ps = crack->gameObject()->AddComponent<Engine::ParticleSystem>();
        // The particle has to outlive the 0.2 second crack by far, or the check that the same rock
        // does not crack twice would have no rock left to look at.
        ps->startLifetime = 2;
        // An edge of 4 reaches 2 to each side, so the position x 0.5 used below is inside the
        // trigger and x 10 is well outside.
        Box(crack->gameObject(), true, {4, 4, 4});
        auto* rocks = crack->gameObject()->AddComponent<Zorvik::FallingRocksAudio>();
        rocks->m_rockFallingAudioObjectName = "RockFall";
    });
    rig.h.StepFrames(3);
    ps->Emit(2);
    rig.h.StepFrames(2);
    EXPECT_FALSE(crack->IsPlaying()) << "two particles: no crack";
    std::vector<Engine::Particle> particles;
    ps->GetParticles(particles);
    // Writing back a list cut to one entry brings the live count from two to one without waiting
    // for a particle to die, and puts the remaining one at a known place.
    particles.resize(1);
    particles[0].position = {0.5f, 0.25f, 0};
    ps->SetParticles(particles);
    rig.h.StepFrames(1);
    EXPECT_TRUE(crack->IsPlaying());
    EXPECT_NEAR(falling->transform()->position().x, 0.5f, 1e-4f) << "the falling sound follows the rock inside";
    // Half a second outlasts the crack but not the particle, so the sound has ended while the
    // count is still one.
    rig.h.StepSeconds(0.5);
    ASSERT_FALSE(crack->IsPlaying());
    ASSERT_EQ(ps->particleCount(), 1);
    rig.h.StepFrames(5);
    EXPECT_FALSE(crack->IsPlaying()) << "still the same rock: no second crack";
    ASSERT_TRUE(rig.h.RunUntil([&] { return ps->particleCount() == 0; }, 200));
    // The script needs a frame in which it sees no particles before the next one is emitted.
    // Without it the count could go from one rock straight to the next.
    rig.h.StepFrames(1);
    ps->Emit(1);
    rig.h.StepFrames(1);
    EXPECT_TRUE(crack->IsPlaying()) << "all gone: the next single rock cracks again";

    // A rock that leaves the trigger is killed.
    ps->GetParticles(particles);
    // The list is filled afresh from the system first, so the entry moved here is the newly
    // emitted rock and not the one that has gone.
    particles[0].position = {10, 0, 0};
    ps->SetParticles(particles);
    rig.h.StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 0);
}

// The tunnel lies strictly between z -3 and z 4.7, and both end values count as outside. The steps
// touch each end and a point 0.01 inside it, and they go back in after leaving, so the flag is
// seen to change in both directions.
TEST(TunnelAudioSnapshot, ZOfFourPointSevenIsOutsideTheTunnel) {
    RuntimeHarness h;
    Zorvik::TunnelAudioSnapshot* tunnel = nullptr;
    h.Build([&] { tunnel = GameObject::Create("Listener")->AddComponent<Zorvik::TunnelAudioSnapshot>(); });
    const struct {
        float z;
        bool under;
    } steps[] = {{0, true}, {4.69f, true}, {4.7f, false}, {-2.99f, true}, {-3, false}};
    for (const auto& s : steps) {
        tunnel->transform()->SetPosition({0, 0, s.z});
        h.StepFrames(1);
        EXPECT_EQ(tunnel->underTunnel, s.under) << "z " << s.z;
    }
}

// The fade time is not the duration in seconds. With a time of 2 and a target of 0.8 the volume
// rises by 0.1 a second, so it stands near 0.79 after 7.9 seconds and reaches the target at 8.
TEST(CESAudioControlScript, AFadeInWithTimeTwoToPointEightTakesEightSeconds) {
    RuntimeHarness h;
    Engine::AudioSource* source = nullptr;
    GameObject* control = nullptr;
    h.Build([&] {
        auto* show = GameObject::Create("Show");
        source = show->AddComponent<Engine::AudioSource>();
        source->clip = SceneSound::Tone(220, 20);
        control = GameObject::Create("Control", show->transform());
        // The object is switched off before the script is added, so that enabling it later, with
        // all fields set, is what starts the fade. Added to an active object, the script could be
        // enabled with its default values.
        control->SetActive(false);
        auto* script = control->AddComponent<Zorvik::CESAudioControlScript>();
        script->m_fadeInOnEnable = true;
        script->m_StopOnDisable = true;
        script->m_fadeInTime = 2;
        script->m_targetFadeInVolume = 0.8f;
    });
    control->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    h.StepSeconds(7.9);
    EXPECT_LT(source->volume, 0.8f);
    EXPECT_NEAR(source->volume, 0.79f, 0.005f);
    // This brings the total to 8.1 seconds, a little past the end of the fade. The volume must
    // rest exactly on the target and not overshoot to 0.81.
    h.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(source->volume, 0.8f);
    // Disabling the child object has to stop the source, which sits on its parent.
    control->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AnimationEventHooks, LogTheirObjectsNameAndPlayNothing) {
    RuntimeHarness h;
    h.Log().SetCapture(true);
    Zorvik::TriggerAudio* lever = nullptr;
    Zorvik::TriggerAudioSlideSwitch* slide = nullptr;
    h.Build([&] {
        lever = GameObject::Create("Lever")->AddComponent<Zorvik::TriggerAudio>();
        slide = GameObject::Create("Slide")->AddComponent<Zorvik::TriggerAudioSlideSwitch>();
    });
    // The hooks are called directly, as an animation event would call them. Their message goes out
    // at error level and ends with the name of the object they sit on.
    lever->Play();
    slide->Play();
    h.ExpectLogged("TriggerAudio on Lever", Engine::LogType::Error);
    h.ExpectLogged("TriggerAudioSlideSwitch on Slide", Engine::LogType::Error);
}

TEST(SplashStartSFXScript, EachParticleHittingACollideLogsSplashOnce) {
    RuntimeHarness h;
    h.Log().SetCapture(true);
    Engine::ParticleSystem* ps = nullptr;
    GameObject* pool = nullptr;
    h.Build([&] {
        GameObject::Create("Audio")->AddComponent<Zorvik::TriggerCaveSFX>();
        pool = GameObject::Create("Pool");
        Box(pool, false, {2, 0.2f, 2});
        pool->transform()->SetPosition({0, -1, 0});
        auto* fountain = GameObject::Create("Fountain");
        ps = fountain->AddComponent<Engine::ParticleSystem>();
        ps->collision.enabled = true;
        ps->startSpeed = 1;
        fountain->transform()->SetEulerAngles({90, 0, 0});  // forward points down
        fountain->AddComponent<Zorvik::SplashStartSFXScript>();
    });
    h.StepFrames(1);
    ps->Emit(1);
    h.StepSeconds(1.5);
    int splashes = 0;
    // Only lines that are exactly "Splash" are counted, so other log output does not disturb the
    // result, and a splash repeated on later frames would show up as a higher count.
    for (const std::string& line : h.Messages())
        if (line == "Splash") ++splashes;
    EXPECT_EQ(splashes, 1) << "one entry into the pool, one splash";
}

// ObjectIsMoving on "Door", its sound on "DoorSound" (a clip, or a container of one clip).
struct MovingRig {
    // The clip is set in both variants, but the container stays null unless the rig was asked for
    // one. Tests that read the container must therefore build the rig with true.
    SceneSound::Rig rig;
    Zorvik::ObjectIsMoving* moving = nullptr;
    Zorvik::ZorvikAudioClip* clip = nullptr;
    Zorvik::ZorvikAudioSequenceContainer* container = nullptr;

    // The optional function runs last, after the sound's name is set and still inside the load, so
    // a test can change the fields and the start position before the script begins to work with
    // them.
    explicit MovingRig(bool withContainer, const std::function<void(Zorvik::ObjectIsMoving*)>& set = {}) {
        rig.Load([&](GameObject* audio) {
            if (withContainer) {
                auto* holder = GameObject::Create("DoorSound", audio->transform());
                clip = rig.Clip(holder, "Creak", 0.5f);
                container = holder->AddComponent<Zorvik::ZorvikAudioSequenceContainer>();
                container->m_audioClips = {Engine::Ref<Zorvik::ZorvikAudioClip>(clip)};
            } else {
                clip = rig.Clip(audio, "DoorSound", 0.5f);
            }
            moving = GameObject::CreateInScene("Door", audio->scene())->AddComponent<Zorvik::ObjectIsMoving>();
            moving->AudioObjectName = "DoorSound";
            if (set) set(moving);
        });
        // The script looks its sound up by name and may need some frames for it. Either kind of
        // partner ends the wait, and the two frames after it let the script settle on the object's
        // resting position before a test moves it.
        rig.h.RunUntil([&] { return moving->audioClip || moving->ZorvikAudioSequence; }, 60);
        rig.h.StepFrames(2);
    }
    // One shift followed by one frame, because the script compares from frame to frame: a second
    // frame without a shift already counts as stillness.
    void Move(Engine::Vector3 by) {
        moving->transform()->SetPosition(moving->transform()->position() + by);
        rig.h.StepFrames(1);
    }
};

// With the default ranges a shift of 0.001 is enough to count as movement. The sound is opened and
// closed through its volume, which goes from 0 to 1 and back to 0 on the first still frame.
TEST(ObjectIsMoving, WithTheDefaultsAnyMovementOpensTheSoundAndStillnessClosesIt) {
    MovingRig r(false);
    ASSERT_TRUE(r.moving->audioClip);
    EXPECT_FLOAT_EQ(r.clip->audioSourceVolume(), 0.0f);
    r.Move({0, 0.001f, 0});
    EXPECT_TRUE(r.moving->isMoving);
    EXPECT_FLOAT_EQ(r.clip->audioSourceVolume(), 1.0f);
    r.rig.h.StepFrames(1);
    EXPECT_FALSE(r.moving->isMoving);
    EXPECT_FLOAT_EQ(r.clip->audioSourceVolume(), 0.0f);
}

// A plain subtraction of 359 from 1 gives -358, far beyond the range of 3. The offset has to be
// taken the short way round, which gives 2 and so no movement.
TEST(ObjectIsMoving, ATurnFrom359To1DegreeIsAChangeOfTwo) {
    MovingRig r(false, [](Zorvik::ObjectIsMoving* m) {
        m->rotcheckY = true;
        m->rotrange = {0, 3, 0};
    });
    r.moving->transform()->SetLocalEulerAngles({0, 359, 0});
    // The turn from 0 to 359 is itself a change, so it is given two frames to pass before the turn
    // that is measured.
    r.rig.h.StepFrames(2);
    r.moving->transform()->SetLocalEulerAngles({0, 1, 0});
    r.rig.h.StepFrames(1);
    EXPECT_NEAR(r.moving->rotoffset.y, 2.0f, 0.01f);
    EXPECT_FALSE(r.moving->isMoving) << "2 degrees is within the range of 3";
}

// The guard holds back the sequence only, not the detection, so the object already counts as
// moving while its container stays silent. A single clip has no such guard and plays on the first
// movement.
TEST(ObjectIsMoving, OnEntryASequenceWaitsOutTheFirstThreeSecondsButAClipDoesNot) {
    auto onEntry = [](Zorvik::ObjectIsMoving* m) {
        m->onPositive = true;
        m->onEntry = true;
    };
    {
        MovingRig seq(true, onEntry);
        seq.Move({0.1f, 0, 0});
        EXPECT_TRUE(seq.moving->isMoving);
        EXPECT_FALSE(seq.container->m_isPlayingSequence) << "inside the start-up guard";
        // The object rests during these three seconds and falls back to not moving. The next shift
        // is then a new entry, which is needed because the sound starts only on the change from
        // still to moving.
        seq.rig.h.StepSeconds(3);
        seq.Move({0.1f, 0, 0});
        EXPECT_TRUE(seq.container->m_isPlayingSequence);
    }
    {
        MovingRig clip(false, onEntry);
        clip.Move({0.1f, 0, 0});
        EXPECT_TRUE(clip.clip->IsPlaying());
    }
}

// That option works through a sequence container, and this rig has only a clip. The movement is
// still detected, but neither the volume nor the remembered state changes, however many moves
// follow.
TEST(ObjectIsMoving, OnlyOneAtATimeWithoutAContainerNeverActs) {
    MovingRig r(false, [](Zorvik::ObjectIsMoving* m) { m->OnlyPlayOneAtATime = true; });
    const float before = r.clip->audioSourceVolume();
    for (int i = 0; i < 5; ++i) r.Move({0.1f, 0, 0});
    EXPECT_TRUE(r.moving->isMoving);
    EXPECT_FLOAT_EQ(r.clip->audioSourceVolume(), before);
    EXPECT_FALSE(r.moving->oldIsMoving) << "nothing done: the old state is kept";
}

TEST(ObjectIsMoving, OnPositionAStillObjectBeyondMaxRangeCountsAsMoving) {
    MovingRig r(false, [](Zorvik::ObjectIsMoving* m) {
        m->onPosition = true;
        // The checks for movement along the axes are switched off, so only the position can make
        // the object count as moving: it stands at x 5, beyond the limit of 1, and never shifts
        // during the test.
        m->checkX = m->checkY = m->checkZ = false;
        m->checkMaxX = true;
        m->maxrange = {1, 0, 0};
        m->transform()->SetPosition({5, 0, 0});
    });
    r.rig.h.StepFrames(3);
    EXPECT_TRUE(r.moving->isMoving);
    EXPECT_FLOAT_EQ(r.clip->audioSourceVolume(), 1.0f);
}

// The watcher script is the same in both rounds and only the place of the source differs. Under
// the door it travels with the watched object and is unmuted while that moves; on the watcher
// itself it stays where it is and remains muted.
TEST(NewObjectIsMoving, SourcesThatDoNotMoveWithTheWatchedObjectStayMuted) {
    for (bool underDoor : {false, true}) {
        SCOPED_TRACE(underDoor ? "source under the door" : "source elsewhere");
        SceneSound::Rig rig;
        GameObject* door = nullptr;
        Engine::AudioSource* source = nullptr;
        rig.Load([&](GameObject* audio) {
            door = GameObject::CreateInScene("Door", audio->scene());
            auto* watcher = GameObject::CreateInScene("Watcher", audio->scene());
            auto* holder = underDoor ? GameObject::Create("Hinge", door->transform()) : watcher;
            source = holder->AddComponent<Engine::AudioSource>();
            watcher->AddComponent<Zorvik::NewObjectIsMoving>()->ObjectToTestName = "Door";
        });
        rig.h.StepFrames(3);
        EXPECT_TRUE(source->mute) << "still";
        // The door is shifted before every frame and the mute state is read each time, so a source
        // that flickered between muted and open during a steady movement would be caught.
        for (int i = 0; i < 3; ++i) {
            door->transform()->SetPosition(door->transform()->position() + Engine::Vector3{0.1f, 0, 0});
            rig.h.StepFrames(1);
            EXPECT_EQ(source->mute, !underDoor);
        }
        // One frame without a shift is enough to mute the source again.
        rig.h.StepFrames(1);
        EXPECT_TRUE(source->mute) << "stopped";
    }
}

}  // namespace
