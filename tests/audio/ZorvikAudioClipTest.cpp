/*
 * Plays single clips in a simulated scene and checks their fades, loops, delays, random draws and
 * stops frame by frame. A test builds a Rig, creates clips while the scene loads, steps a few
 * frames so that they wake, and then drives the clip and looks at its source, its flags, the log
 * or the rendered output. Fades run as tasks that advance with the frames, so a level has to be
 * sampled over time: Record does that and Trace answers questions about the samples. Tolerances
 * are mostly given in frames, because a level can change no more finely than that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "SceneSoundRig.h"
#include "platform/audio/AudioHighPassFilter.h"
#include "platform/audio/AudioLowPassFilter.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace {

using SceneSound::Rig;
using Zorvik::ZorvikAudioClip;
constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;

// Counts the starts of a source as the frame loop sees them (a replay after
// an end shows as one frame without play).
struct PlayCounter : Engine::Behaviour {
    // Must be set before the first Update, which reads it unchecked; the loop test does so while
    // the scene loads.
    Engine::AudioSource* src = nullptr;
    int starts = 0;
    // Starts false, so a source already playing at the first Update counts as a start.
    bool was = false;
    void Update() override {
        const bool now = src->isPlaying();
        if (now && !was) ++starts;
        was = now;
    }
};

// The level of a fade, frame by frame, from the frame it was started.
struct Trace {
    // Parallel to level: entry i of both belongs to the same sample, with t in seconds since
    // recording began.
    std::vector<double> t;
    std::vector<float> level;
    // The level at time s (the last sample at or before it).
    float At(double s) const {
        // An empty trace gives 0. The 1e-9 keeps a sample taken at s itself from being missed
        // through rounding in the summed frame times.
        float v = level.empty() ? 0 : level.front();
        for (std::size_t i = 0; i < t.size() && t[i] <= s + 1e-9; ++i) v = level[i];
        return v;
    }
    // The first time the level reached (rising) or fell to (falling) v.
    double When(std::function<bool(float)> reached) const {
        for (std::size_t i = 0; i < t.size(); ++i)
            if (reached(level[i])) return t[i];
        // No sample matched. The checks expect times of 0.01 s and more with small tolerances, so
        // -1 fails them.
        return -1;
    }
};

// Takes one sample before the first step, so index 0 is the level at the moment the fade was
// requested. Sample times come from the engine clock rather than from the loop variable, and so
// include any time scaling.
Trace Record(Rig& r, ZorvikAudioClip* clip, double seconds, double dt = kFrame) {
    Trace trace;
    const double start = Engine::Time::time();
    trace.t.push_back(0);
    trace.level.push_back(clip->m_audioSourceToUse->volume);
    for (double s = 0; s < seconds; s += dt) {
        r.h.StepFrames(1, dt);
        trace.t.push_back(Engine::Time::time() - start);
        trace.level.push_back(clip->m_audioSourceToUse->volume);
    }
    return trace;
}

// A playing clip in a scene whose audio is ready.
struct PlayingClip {
    Rig r;
    ZorvikAudioClip* clip = nullptr;
    // The source loops so that the clip cannot run out under a long fade. The clip pointer belongs
    // to the scene, so it is good only as long as r lives.
    explicit PlayingClip(float seconds = 20.0f) {
        r.Load([&](Engine::GameObject* audio) { clip = r.Clip(audio, "Ambience", seconds); });
        r.h.StepFrames(2);
        clip->m_audioSourceToUse->loop = true;
        clip->PlaySingleShotAudio();
        r.h.StepFrames(1);
    }
};

TEST(ZorvikAudioClip, FadesTakeTheirDocumentedTimesAndCurves) {
    struct Case {
        const char* name;
        std::function<void(ZorvikAudioClip*)> start;
        double seconds, dt;
        std::function<void(const Trace&)> check;
    };
    const float halfPi = std::numbers::pi_v<float> / 2;
    const std::vector<Case> cases = {
        {"a linear fade-in of time 0 takes 0.25 s",
         [](ZorvikAudioClip* c) { c->FadeInAudio(0, 1, false); }, 0.5, kFrame,
         [](const Trace& tr) {
             // The level is seen once per frame, so the moment it reaches 1 can be off by about a
             // frame.
             EXPECT_NEAR(tr.When([](float v) { return v >= 1.0f; }), 0.25, 1.5 * kFrame);
             EXPECT_NEAR(tr.At(0.125), 0.5f, 0.08f);
         }},
        {"a fade-out below 0.01 s takes 0.01 s",
         [](ZorvikAudioClip* c) { c->FadeOutAudio(0.001f, false, false); }, 0.05, 0.001,
         [](const Trace& tr) { EXPECT_NEAR(tr.When([](float v) { return v <= 0.0f; }), 0.01, 0.0015); }},
        {"an equal-power fade-in follows the cosine over m_audioFadeInTime, not its argument",
         [](ZorvikAudioClip* c) {
             // With this curve the 5 passed below has to be ignored: a 5 s fade would be far from
             // full when the 1.5 s recording ends.
             c->fadeType = ZorvikAudioClip::FadeType::EqualPower;
             c->m_audioFadeInTime = 1;
             c->FadeInAudio(5, 1, false);
         },
         1.5, kFrame,
         [halfPi](const Trace& tr) {
             // Halfway, cos(0.5 x pi/2) is about 0.707, where a linear fade would be at 0.5; the
             // 0.04 tolerance tells the two apart.
             for (double s : {0.25, 0.5, 0.75})
                 EXPECT_NEAR(tr.At(s), std::cos((1.0f - float(s)) * halfPi), 0.04f) << s;
             // Compared with 0.9999 rather than 1, which leaves room for rounding in the cosine.
             EXPECT_NEAR(tr.When([](float v) { return v >= 0.9999f; }), 1.0, 2 * kFrame);
         }},
        {"an equal-power fade-out follows the cosine over m_audioFadeOutTime, not its argument",
         [](ZorvikAudioClip* c) {
             c->fadeType = ZorvikAudioClip::FadeType::EqualPower;
             c->m_audioFadeOutTime = 2;
             // The 0.5 passed here must have no effect; followed, it would end the fade a quarter
             // of the way through the expected 2 s.
             c->FadeOutAudio(0.5f, false, false);
         },
         2.5, kFrame,
         [halfPi](const Trace& tr) {
             // At 1 s of 2 the expected level is cos(pi/4), about 0.707, and at 0.5 s it is
             // cos(pi/8), about 0.924.
             for (double s : {0.5, 1.0, 1.5}) EXPECT_NEAR(tr.At(s), std::cos(float(s) / 2 * halfPi), 0.03f) << s;
             EXPECT_NEAR(tr.When([](float v) { return v <= 0.0f; }), 2.0, 2 * kFrame);
         }},
    };
    // Each case gets its own scene, so no fade, flag or changed field carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayingClip p;
        p.clip->SetAudioSourceVolume(1);
        // Stepping by the case's own dt matters most for the 0.01 s fade, which a step of normal
        // frame length would finish at once.
        p.r.h.StepFrames(1, c.dt);  // a task's first step runs with the current frame's time
        c.start(p.clip);
        c.check(Record(p.r, p.clip, c.seconds, c.dt));
        p.r.h.ExpectNoErrors();
    }
}

TEST(ZorvikAudioClip, AStopFadesLinearlyWhateverTheCurveAndEndsMutedStoppedAtZero) {
    PlayingClip p;
    // The curve and the 5 s below are there to be overridden by the stop's own 1 s. At 0.5 s a
    // linear fade is at 0.5, the cosine would be near 0.707, and a 5 s linear fade would still be
    // at 0.9.
    p.clip->fadeType = ZorvikAudioClip::FadeType::EqualPower;
    p.clip->m_audioFadeOutTime = 5;
    p.clip->SetAudioSourceVolume(1);
    p.clip->StopSingleShotAudio(1, false);
    const Trace tr = Record(p.r, p.clip, 1.5);
    EXPECT_NEAR(tr.At(0.5), 0.5f, 0.05f) << "linear over the override time";
    EXPECT_FALSE(p.clip->IsPlaying());
    EXPECT_TRUE(p.clip->m_audioSourceToUse->mute);
    EXPECT_EQ(p.clip->m_audioSourceToUse->volume, 0.0f);
    EXPECT_FALSE(p.clip->IsFadingOut());
}

TEST(ZorvikAudioClip, TheEntryFadeHappensOnceAndLaterPlaysStartAtTheirLevel) {
    Rig r;
    ZorvikAudioClip* clip = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        clip = r.Clip(audio, "Ambience", 10.0f, 0.8f);
        clip->m_playSequenceOnAwake = true;
    });
    // Taken before any step, so the Peak windows below count seconds from the start of the scene's
    // sound.
    const std::size_t origin = r.sink->frames();
    r.h.StepSeconds(4);
    // At 0.3 s the 3 s fade to 0.8 has reached only about 0.08.
    EXPECT_LT(r.Peak(origin, 0.2, 0.3), 0.2f) << "rising";
    // 0.8 x 1.5 / 3 = 0.4.
    EXPECT_NEAR(r.Peak(origin, 1.45, 1.55), 0.4f, 0.05f) << "halfway through the 3 s entry fade";
    EXPECT_NEAR(r.Peak(origin, 3.5, 3.9), 0.8f, 0.02f);
    EXPECT_FALSE(clip->m_shouldFadeIn) << "used up";
    EXPECT_FALSE(clip->m_shouldClearFadeInFlag);

    clip->m_audioSourceToUse->Stop();
    r.h.StepFrames(1);
    const std::size_t again = r.sink->frames();
    clip->PlaySingleShotAudio();
    r.h.StepSeconds(0.3);
    // Had the entry fade run again, the level after 0.1 s would be about 0.03.
    EXPECT_NEAR(r.Peak(again, 0.0, 0.1), 0.8f, 0.02f) << "a plain play: at its level at once";
}

TEST(ZorvikAudioClip, ACountedLoopPlaysItsCountAndZeroOrOnePlayOnce) {
    struct Case {
        int loops, plays;
    };
    // A count of 0 still gives one play; it means neither silence nor an endless loop.
    for (const Case& c : std::vector<Case>{{3, 3}, {1, 1}, {0, 1}}) {
        SCOPED_TRACE(c.loops);
        Rig r;
        ZorvikAudioClip* clip = nullptr;
        PlayCounter* counter = nullptr;
        r.Load([&](Engine::GameObject* audio) {
            clip = r.Clip(audio, "Knock", 0.1f);
            counter = clip->gameObject()->AddComponent<PlayCounter>();
            counter->src = clip->m_audioSourceToUse.get();
        });
        clip->m_shouldLoop = true;
        clip->m_numberOfLoops = c.loops;
        clip->PlaySingleShotAudio();
        // Leaves ample time for three plays of 0.1 s and the silent frames between them, and for
        // an unwanted fourth to show up.
        r.h.StepSeconds(1.5);
        EXPECT_EQ(counter->starts, c.plays);
        EXPECT_FALSE(clip->IsPlaying());
    }
}

TEST(ZorvikAudioClip, ADelayWaitsOnTheWallClockNotOnGameTime) {
    PlayingClip p(1.0f);
    ZorvikAudioClip* clip = p.clip;
    // The helper has already started the clip, so it is silenced first; otherwise IsPlaying would
    // say nothing about the delay.
    clip->m_audioSourceToUse->Stop();
    clip->m_shouldUseDelay = true;
    clip->m_initialDelay = 1.0f;
    // At four times speed, a delay counted in game time would be over after 0.25 s of wall clock,
    // well before the first check.
    Engine::Time::SetTimeScale(4);
    clip->PlaySingleShotAudio();
    p.r.h.StepSeconds(0.8);  // 0.8 s of wall clock, 3.2 s of game time
    EXPECT_FALSE(clip->IsPlaying());
    // Moves the wall clock alone to 1.05 s, past the 1 s delay; the frame after it gives the
    // waiting task a chance to notice.
    p.r.h.runtime().Service<Engine::TimeState>().AdvanceRealtime(0.25);
    p.r.h.StepFrames(1);
    EXPECT_TRUE(clip->IsPlaying());
}

TEST(ZorvikAudioClip, RandomSettingsAreDrawnOncePerPlayAndAgainAtEachPassOfALoopingSource) {
    Rig r;
    ZorvikAudioClip* clip = nullptr;
    Engine::AudioHighPassFilter* hp = nullptr;
    Engine::AudioLowPassFilter* lp = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        clip = r.Clip(audio, "Birds", 0.5f);
        hp = clip->gameObject()->AddComponent<Engine::AudioHighPassFilter>();
        lp = clip->gameObject()->AddComponent<Engine::AudioLowPassFilter>();
    });
    r.h.StepFrames(2);
    ASSERT_EQ(clip->m_audioHighPassFilter.get(), hp) << "found when it woke";
    clip->m_variatePitchOnPlay = true;
    clip->m_fromPitchValue = 0.5f;
    clip->m_toPitchValue = 1.5f;
    clip->m_useVolumeVarience = true;
    clip->m_fromVolumeRange = 0.2f;
    clip->m_toVolumeRange = 0.9f;
    clip->m_useHighPassFilter = clip->m_useLowPassFilter = true;
    // Only the high-pass cutoff and the low-pass Q are drawn, and these are the two filter values
    // that Draw compares.
    clip->m_variateHPCutoff = clip->m_variateLPQ = true;
    clip->m_fromHPCutoffRange = 100;
    clip->m_toHPCutoffRange = 900;
    clip->m_fromLPQRange = 1;
    clip->m_toLPQRange = 9;
    clip->m_shouldChangePosition = true;
    clip->m_isPositionChangeRandom = true;
    clip->m_numberofPositionsNeeded = 3;
    clip->m_listOfPositions = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    clip->m_infiniteLoop = true;
    clip->m_audioSourceToUse->playOnAwake = true;  // a source that loops on its own redraws per pass

    struct Draw {
        float pitch, volume, cutoff, q;
        Engine::Vector3 at;
        // Exact comparison of every field, floats included: within a pass nothing may be written
        // again, not even a nearly equal value.
        bool operator==(const Draw&) const = default;
    };
    auto now = [&] {
        return Draw{clip->m_audioSourceToUse->pitch, clip->m_audioSourceToUse->volume, hp->cutoffFrequency(),
                    lp->lowpassResonanceQ(), clip->transform()->position()};
    };
    clip->PlaySingleShotAudio();
    // Read without stepping a frame, so the draws must have been made inside PlaySingleShotAudio
    // itself.
    const Draw first = now();
    EXPECT_TRUE(hp->enabled() && lp->enabled());
    EXPECT_GE(first.pitch, 0.5f);
    EXPECT_LE(first.pitch, 1.5f);
    EXPECT_GE(first.volume, 0.2f);
    EXPECT_LE(first.volume, 0.9f);
    for (int i = 0; i < 20; ++i) {  // within the first pass of 0.5 s / pitch
        r.h.StepFrames(1);
        ASSERT_EQ(now(), first) << "frame " << i;
    }
    // The slowest pass, at pitch 0.5, lasts 0.5 / 0.5 = 1 s, which the 120 frames cover.
    ASSERT_TRUE(r.h.RunUntil([&] { return !(now() == first); }, 120)) << "the next pass draws again";
    const Draw second = now();
    // Guards against a redraw on every frame once the first pass is over.
    r.h.StepFrames(5);
    EXPECT_EQ(now(), second);
    r.h.ExpectNoErrors();
}

TEST(ZorvikAudioClip, APositionListAllAtTheObjectLogsAndMovesNothing) {
    PlayingClip p;
    // Put at the very point that fills the list, so that no entry would be a move.
    p.clip->transform()->SetPosition({1, 2, 3});
    p.clip->m_shouldChangePosition = true;
    p.clip->m_isPositionChangeRandom = true;
    p.clip->m_numberofPositionsNeeded = 2;
    p.clip->m_listOfPositions = {{1, 2, 3}, {1, 2, 3}};
    p.clip->PlaySingleShotAudio();
    p.r.h.ExpectLogged(
        "Change position on play values in zorvik audio clip are all the same, this'll cause a crash - breaking out",
        Engine::LogType::Error);
    EXPECT_EQ(p.clip->transform()->position(), Engine::Vector3(1, 2, 3));
    // The early way out must clear this mark as well.
    EXPECT_FALSE(p.clip->positionChangeRunning);
}

TEST(ZorvikAudioClip, TheNewestHaltWinsAndOnlyItsContinuationRuns) {
    PlayingClip p;
    std::vector<std::string> ran;
    p.clip->SetAudioSourceVolume(1);
    // Two seconds long, so the fade is still running when the halts arrive.
    p.clip->FadeOutAudio(2, false, false);
    p.r.h.StepFrames(2);
    p.clip->HaltFades([&] { ran.push_back("first"); });
    p.r.h.StepFrames(1);  // the first is breaking the fade now
    // Two halts in the same frame, while the first is at work: the last one replaces both, and the
    // continuations of the others are dropped, not queued.
    p.clip->HaltFades([&] { ran.push_back("second"); });
    p.clip->HaltFades([&] { ran.push_back("third"); });
    p.r.h.StepFrames(10);
    EXPECT_EQ(ran, std::vector<std::string>{"third"});
    // Both marks must be down again once the surviving halt is done.
    EXPECT_FALSE(p.clip->FORCE_FADE_BREAK);
    EXPECT_FALSE(p.clip->overrideHalter);
    EXPECT_FALSE(p.clip->IsFadingOut());
}

TEST(ZorvikAudioClip, TheAutomaticFadeOutStartsBeforeTheEndAndItsLineIsRateLimited) {
    Rig r;
    ZorvikAudioClip* clip = nullptr;
    ZorvikAudioClip* member = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        clip = r.Clip(audio, "Wave", 1.0f);
        auto* seq = Engine::GameObject::Create("Seq", audio->transform());
        seq->AddComponent<Zorvik::ZorvikAudioSequenceContainer>();
        member = r.Clip(seq, "Seq0", 1.0f);
        // The container type is what sets this clip apart from the other; both get the same fade
        // settings below.
        member->m_containerType = ZorvikAudioClip::ContainerType::Sequence;
    });
    r.h.StepFrames(2);
    for (ZorvikAudioClip* c : {clip, member}) {
        c->m_shouldFadeOut = true;
        // Counted back from the end: a 1 s clip triggers at 0.5 s, which the checks at 0.45 s and
        // 0.55 s enclose. The 0.4 s fade is then over by about 0.9 s, before the check at 0.95 s.
        c->m_triggerFadeOutTime = 0.5f;
        c->m_audioFadeOutTime = 0.4f;
        c->PlaySingleShotAudio();
    }
    r.h.StepSeconds(0.45);
    EXPECT_FALSE(clip->IsFadingOut());
    r.h.StepSeconds(0.1);
    EXPECT_TRUE(clip->IsFadingOut()) << "0.5 s before the end";
    EXPECT_TRUE(member->m_crossfadeTrigger) << "a member tells its container to move on";
    EXPECT_FALSE(clip->m_crossfadeTrigger);
    r.h.StepSeconds(0.4);
    EXPECT_TRUE(clip->IsPlaying()) << "it plays on, silent, to its end";
    EXPECT_EQ(clip->m_audioSourceToUse->volume, 0.0f);

    // Looping, it triggers at every pass: one line per 10 s, with the count between.
    r.h.ClearLog();
    clip->m_audioSourceToUse->loop = true;
    // Puts the last line far in the past, so the first trigger logs at once instead of being held
    // back by the earlier play.
    clip->lastLog = -100;
    clip->PlaySingleShotAudio();
    r.h.StepSeconds(12);
    int lines = 0;
    std::string last;
    // rfind from position 0 is a prefix test; the count in the brackets varies and is left out of
    // it.
    for (const std::string& m : r.h.Messages(Engine::LogType::Log))
        if (m.rfind("ZorvikAudioClip /Audio/Wave: fade-out triggered in the frame step (", 0) == 0) {
            ++lines;
            last = m;
        }
    // Passes of 1 s trigger about twelve times. The first is logged, another once 10 s have gone
    // by, and a third would need some 20 s.
    EXPECT_EQ(lines, 2);
    // The second line must report the triggers swallowed in between, so its count cannot be 0.
    EXPECT_NE(last, "ZorvikAudioClip /Audio/Wave: fade-out triggered in the frame step (0 more since the last line)");
}

// --- Mended faults ---

TEST(ZorvikAudioClip, ReplaysUnderSfxFiftyKeepTheirLevel) {
    Rig r;
    ZorvikAudioClip* clip = nullptr;
    ZorvikAudioClip* random = nullptr;
    r.Load([&](Engine::GameObject* audio) {
        clip = r.Clip(audio, "Chime", 0.1f, 0.8f);
        random = r.Clip(audio, "Drop", 0.1f, 0.8f);
    });
    r.h.StepFrames(2);
    r.mixer->SetSfxVolume(50, false);
    random->m_useVolumeVarience = true;
    // Equal bounds make the draw certain: 0.6 x 0.5 = 0.3.
    random->m_fromVolumeRange = random->m_toVolumeRange = 0.6f;
    // One play would not show a scale applied to its own result; repeated, that would go 0.4, 0.2,
    // 0.1.
    for (int play = 0; play < 3; ++play) {
        SCOPED_TRACE(play);
        clip->PlaySingleShotAudio();
        random->PlaySingleShotAudio();
        EXPECT_FLOAT_EQ(clip->m_audioSourceToUse->volume, 0.4f) << "0.8 x 0.5, not halved again";
        EXPECT_FLOAT_EQ(random->m_audioSourceToUse->volume, 0.3f) << "the draw scaled once";
        r.h.StepSeconds(0.3);
    }
    // Leaves the source at 0, so the next play must take its level from what the clip remembers,
    // not from the source.
    clip->StopSingleShotAudio(0.05f, false);
    r.h.StepSeconds(0.3);
    ASSERT_EQ(clip->m_audioSourceToUse->volume, 0.0f);
    clip->PlaySingleShotAudio();
    EXPECT_FLOAT_EQ(clip->m_audioSourceToUse->volume, 0.4f) << "a clip faded to 0 replays at its level";
}

TEST(ZorvikAudioClip, ADipDuringAFadeInThenAStopAndARestartAllComplete) {
    PlayingClip p;
    ZorvikAudioClip* clip = p.clip;
    clip->m_audioSourceToUse->Stop();
    clip->m_shouldFadeIn = true;
    clip->m_audioFadeInTime = 2;
    clip->finalSummedTargetVolumeValue = 1;
    clip->PlaySingleShotAudio();
    p.r.h.StepSeconds(0.5);
    ASSERT_TRUE(clip->isFadingIn());
    // A stop's halt is breaking the fade-in when the dip stops every task.
    clip->StopSingleShotAudio(2, false);
    // No frame is stepped between the stop and the dip, so the halt is still pending when the dip
    // arrives.
    p.r.mixer->m_dipFadeTime = 0.2f;
    p.r.mixer->EnableDip();
    p.r.h.StepSeconds(0.5);
    EXPECT_FALSE(clip->isFadingIn()) << "the dip stopped the fade-in, and its mark with it";
    EXPECT_FALSE(clip->FORCE_FADE_BREAK) << "and the halt's break";
    EXPECT_TRUE(clip->IsPlaying()) << "the dipped sound plays on";

    clip->StopSingleShotAudio(0.3f, false);
    // The frame limit turns a halt that waits forever into a failed assertion instead of a hanging
    // test.
    ASSERT_TRUE(p.r.h.RunUntil([&] { return !clip->IsPlaying() && !clip->IsFadingOut(); }, 120))
        << "the stop's halt does not wait on the stopped fade";
    p.r.mixer->DisableDip();
    clip->StartClip(true);
    clip->m_playSequenceOnAwake = true;
    clip->StartClip(true);
    ASSERT_TRUE(p.r.h.RunUntil([&] { return clip->IsPlaying(); }, 60)) << "and it starts again";
}

TEST(ZorvikAudioClip, ZeroLengthEqualPowerFadesJumpToTheirEndWithoutNaN) {
    PlayingClip p;
    ZorvikAudioClip* clip = p.clip;
    // Under this curve the two zero times count, not the 1 passed to the fades. Dividing elapsed
    // time by a length of 0 can give NaN, and comparisons with NaN are false, so a check for the
    // end might not come true.
    clip->fadeType = ZorvikAudioClip::FadeType::EqualPower;
    clip->m_audioFadeInTime = 0;
    clip->m_audioFadeOutTime = 0;
    clip->FadeInAudio(1, 0.7f, false);
    Trace in = Record(p.r, clip, 0.1);
    // Every sample is looked at, because a NaN in an early frame could be hidden by a good final
    // level.
    for (float v : in.level) ASSERT_FALSE(std::isnan(v));
    EXPECT_FLOAT_EQ(clip->m_audioSourceToUse->volume, 0.7f);
    clip->FadeOutAudio(1, false, false);
    Trace out = Record(p.r, clip, 0.1);
    for (float v : out.level) ASSERT_FALSE(std::isnan(v));
    EXPECT_EQ(clip->m_audioSourceToUse->volume, 0.0f);
}

TEST(ZorvikAudioClip, AFadeInToAboveFullLevelEndsAtFullLevel) {
    PlayingClip p;
    // A source's volume stops at 1, so a fade that waited for 1.5 to be reached would go on
    // without end.
    p.clip->FadeInAudio(0.2f, 1.5f, false);
    p.r.h.StepSeconds(0.4);
    EXPECT_FALSE(p.clip->isFadingIn()) << "the level stops at 1, so the target is 1";
    EXPECT_EQ(p.clip->m_audioSourceToUse->volume, 1.0f);
}

}  // namespace
