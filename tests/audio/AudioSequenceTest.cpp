/*
 * Plays each kind of sequence in a scene stepped by frames and checks which sets start, in what
 * order, how many overlap and when they stop. Most tests set the sequence up in a callback, start
 * it with Play or TriggerSequence, then let StartOrder step the frames and return the indices of
 * the sets that started meanwhile. A set started inside Play itself is therefore missing from that
 * list. The remaining tests step the harness directly and read volumes, play positions or flags.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ToolkitRig.h"
#include "audio/IncidentalSequencer.h"
#include "audio/KineticSequencer.h"
#include "audio/LinearAudioSequence.h"
#include "audio/RandomOrderProvider.h"
#include "audio/RandomisedAudioSequence.h"
#include "audio/StandardAudioSequencer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/math/AnimationCurve.h"

namespace {

using namespace Zorvik::ZorvikAudioTools;
using SceneSound::ToolkitScene;

// Short sets, short cross-fades, no fade-in: the order is what is tested.
template <class Seq>
void Quick(Seq* s) {
    // With this off, the test decides when the first set starts. A 0.3 s turn also ends long
    // before the clips do, so set changes come from the sequencer and not from a clip running out.
    s->PlayOnAwake = false;
    s->ClipDuration = 0.3f;
    s->TransitionTime = 0.05f;
}

TEST(AudioSequence, LinearOrderCyclesThroughTheSetsOneLoopAtATime) {
    ToolkitScene<LinearAudioSequence> scene(3, 6.0f, Quick<LinearAudioSequence>);
    scene.seq->Play(false, false);
    // Receives the largest number of sets heard at once while StartOrder steps.
    int most = 0;
    std::vector<int> order = scene.StartOrder(100, &most);
    order.insert(order.begin(), 0);  // the first started inside Play
    // Has to be an ASSERT: the next line forms begin() + 5, which is invalid on a shorter list.
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 5), (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_LE(most, 2);
}

// A second Play while the loop runs ends the first loop: one loop goes on,
// so the sets still come in order and at most two overlap (a cross-fade).
TEST(AudioSequence, SecondPlayLeavesOneLoopDrivingTheSets) {
    ToolkitScene<LinearAudioSequence> scene(3, 6.0f, Quick<LinearAudioSequence>);
    scene.seq->Play(false, false);
    // Lets the first loop get under way, so that the second Play meets a running one.
    scene.r.h.StepFrames(25);
    scene.seq->Play(false, false);
    int most = 0;
    const std::vector<int> order = scene.StartOrder(150, &most);
    EXPECT_LE(most, 2);
    ASSERT_GE(order.size(), 4u);
    // The list may begin at any set, so each entry is checked against the one before it: after 2
    // comes (2 + 1) % 3 = 0. Two loops running side by side would break this step of one.
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_EQ(order[i], (order[i - 1] + 1) % 3) << "at " << i;
}

TEST(AudioSequence, RandomOrderAlternatesOverTwoSetsAndRepeatsOne) {
    // The two smallest cases. With two sets, not repeating the last one means strict alternation;
    // with one set, a repeat is the only possible answer, and the provider must still return it
    // instead of null.
    for (int sets : {1, 2}) {
        ToolkitScene<RandomisedAudioSequence> scene(sets, 6.0f, Quick<RandomisedAudioSequence>);
        scene.seq->Play(false, false);
        const std::vector<int> order = scene.StartOrder(120);
        if (sets == 2) {
            ASSERT_GE(order.size(), 4u);
            for (std::size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]);
        }
        // Asks the provider directly for 20 more draws, which tests many more choices than the
        // played frames do. This comes after StartOrder because each call takes the next set.
        auto* provider = dynamic_cast<RandomOrderProvider*>(scene.seq->SequencerOrderProvider.get());
        ASSERT_NE(provider, nullptr);
        std::shared_ptr<AudioSet> last = provider->GetNextAudioSet();
        ASSERT_TRUE(last);
        for (int i = 0; i < 20; ++i) {
            std::shared_ptr<AudioSet> next = provider->GetNextAudioSet();
            if (sets == 1)
                EXPECT_EQ(next, last);
            else
                EXPECT_NE(next, last);
            last = next;
        }
    }
}

TEST(AudioSequence, TriggerOnlySequencerPlaysOneSetAndStops) {
    ToolkitScene<StandardAudioSequencer> scene(3, 6.0f, [](StandardAudioSequencer* s) {
        Quick(s);
        s->triggerOnly = true;
    });
    scene.seq->TriggerSequence(false);
    const std::vector<int> order = scene.StartOrder(120);
    EXPECT_TRUE(order.empty());  // nothing after the first set
    EXPECT_FALSE(scene.seq->IsPlaying());
    EXPECT_EQ(scene.PlayingCount(), 0);
}

TEST(AudioSequence, FirstSetOfAPlayOnAwakeSequenceFadesInOverTheSceneFadeInTime) {
    ToolkitScene<LinearAudioSequence> scene(2, 6.0f, [](LinearAudioSequence* s) { s->ClipDuration = 4; });
    // Set before Play, as the first set's fade takes its length from the mixer.
    scene.r.mixer->sceneFadeInTime = 0.5f;
    scene.seq->Play(false, false);
    EXPECT_LT(scene.Set(0)->volume(), 0.05f);  // from 0, one step in
    scene.r.h.StepSeconds(0.25);
    // 0.25 s into a 0.5 s fade is halfway, hence 0.5. The further 0.3 s below brings the total to
    // 0.55 s, past the end, where the volume rests at exactly 1.
    EXPECT_NEAR(scene.Set(0)->volume(), 0.5f, 0.05f);
    scene.r.h.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(scene.Set(0)->volume(), 1.0f);
}

TEST(AudioSequence, SeekBeyondTheClipDoesNothingAndWithinItPlaysFromThere) {
    ToolkitScene<LinearAudioSequence> scene(1, 2.0f, Quick<LinearAudioSequence>);
    scene.seq->Play(false, false);
    scene.r.h.StepFrames(3);
    const float before = scene.sources[0]->time();
    // The clip lasts 2 s, so 5 s lies outside it. No frame is stepped between the reading and the
    // check, so the position may not move at all.
    scene.seq->SeekToPlayPoint(5.0f);
    EXPECT_NEAR(scene.sources[0]->time(), before, 1e-4);
    scene.seq->SeekToPlayPoint(1.0f);
    EXPECT_NEAR(scene.sources[0]->time(), 1.0f, 0.02f);
}

TEST(AudioSequence, AlreadyPlayingCheckLogsAndChangesNothing) {
    ToolkitScene<LinearAudioSequence> scene(2, 6.0f, Quick<LinearAudioSequence>);
    scene.seq->Play(false, true);
    // Copied before the second Play, so that an equal handle afterwards proves no new loop
    // replaced the first. The second argument of Play asks for this check; with false, as in the
    // tests above, a second Play restarts the loop.
    const Engine::CoroutineHandle loop = scene.seq->SequenceTask;
    scene.seq->Play(false, true);
    scene.r.h.ExpectLogged("Already playing abstract sequence");
    EXPECT_TRUE(loop == scene.seq->SequenceTask);
}

TEST(AudioSequence, IncidentalSequencerWithoutProvidersNeverPlays) {
    ToolkitScene<IncidentalSequencer> scene(2, 6.0f, [](IncidentalSequencer* s) {
        Quick(s);
        // Full probability, so that the missing providers alone can be what keeps it silent.
        s->Probability = 1;
    });
    scene.seq->Play(false, false);
    EXPECT_TRUE(scene.StartOrder(60).empty());
    EXPECT_EQ(scene.PlayingCount(), 0);
}

TEST(AudioSequence, IncidentalSequencerRedrawsAtMostEveryQuarterSecond) {
    IncidentalSequencer* inc = nullptr;
    ToolkitScene<LinearAudioSequence> scene(
        1, 6.0f,
        [](LinearAudioSequence* s) {
            Quick(s);
            // A flat curve at 1 makes this sequence report a probability of 1, which the test
            // asserts before the incidental sequencer uses it as its provider.
            s->AudioProbabilityCurve = Engine::AnimationCurve::Constant(0, 1, 1);
        },
        [&inc](Engine::GameObject* audio) {
            auto* go = Engine::GameObject::Create("Incidental", audio->transform());
            inc = go->AddComponent<IncidentalSequencer>();
            auto* src = go->AddComponent<Engine::AudioSource>();
            src->playOnAwake = false;
            src->clip = SceneSound::Tone(300, 2);
            inc->AudioSources.emplace_back(src);
            inc->Probability = 0;  // never plays, so it is asked every frame
        });
    inc->ProbabilityProviders.emplace_back(scene.seq);
    scene.seq->Play(false, false);
    // Gives the provider time to work out its probability before it is read.
    scene.r.h.StepFrames(2);
    ASSERT_FLOAT_EQ(scene.seq->AudioProbability(), 1.0f);
    inc->Play(false, false);
    int draws = 0;
    // Differs from any real time, so the first check time seen counts as a draw.
    float lastCheck = -1;
    for (int f = 0; f < 60; ++f) {
        scene.r.h.StepFrames(1);
        if (inc->LastRandomCheckTime != lastCheck) {
            ++draws;
            lastCheck = inc->LastRandomCheckTime;
        }
    }
    // The range allows for a draw falling at either end of the 60 frames. Drawing again on every
    // frame would count far more than 5.
    EXPECT_GE(draws, 3);
    EXPECT_LE(draws, 5);
    EXPECT_FALSE(inc->AudioSources[0]->isPlaying());
}

TEST(AudioSequence, KineticSequencerPlaysWhileItsObjectMoves) {
    Engine::Transform* thing = nullptr;
    ToolkitScene<KineticSequencer> scene(
        2, 6.0f,
        [](KineticSequencer* s) {
            Quick(s);
            // The object is found by name, so this must match the "Lift" created in the callback
            // below.
            s->TrackedTransformName = "Lift";
        },
        [&thing](Engine::GameObject* audio) {
            thing = Engine::GameObject::Create("Lift", audio->transform())->transform();
        });
    scene.r.h.StepFrames(5);
    EXPECT_EQ(scene.PlayingCount(), 0);
    for (int f = 0; f < 10; ++f) {
        // Moved before each step, so every frame sees a new position: 0.1 on the first pass and
        // 1.0 on the tenth. The f + 1 makes the first pass move it too.
        thing->SetPosition(Engine::Vector3(0, 0.1f * static_cast<float>(f + 1), 0));
        scene.r.h.StepFrames(1);
    }
    EXPECT_TRUE(scene.seq->triggered);
    EXPECT_GE(scene.PlayingCount(), 1);
    // Three frames without movement are enough to clear the trigger and silence the sets.
    scene.r.h.StepFrames(3);
    EXPECT_FALSE(scene.seq->triggered);
    EXPECT_EQ(scene.PlayingCount(), 0);
}

}  // namespace

namespace {

// The mixer's fade before a load takes a playing sequence to silence over
// its fade-out time, stops it, and leaves nothing playing.
TEST(AudioSequence, MixerFadeOutSilencesAndStopsTheSequence) {
    ToolkitScene<LinearAudioSequence> scene(2, 6.0f, [](LinearAudioSequence* s) {
        s->PlayOnAwake = false;
        s->ClipDuration = 4;
    });
    scene.seq->Play(false, false);
    scene.r.h.StepFrames(10);
    ASSERT_TRUE(scene.sources[0]->isPlaying());
    scene.r.mixer->sceneFadeOutTime = 0.5f;
    scene.r.mixer->AssignListsOfAudioObjects();
    scene.r.mixer->FadeOutSceneMaster();
    scene.r.h.StepSeconds(0.25);
    // Halfway through the 0.5 s fade the volume should be near 0.5; the wide band leaves room for
    // the fade's shape and the frame steps.
    EXPECT_GT(scene.Set(0)->volume(), 0.3f);
    EXPECT_LT(scene.Set(0)->volume(), 0.7f);
    // Brings the total to 0.65 s, which leaves some frames after the fade for the sequence to be
    // stopped.
    scene.r.h.StepSeconds(0.4);
    EXPECT_FALSE(scene.seq->IsPlaying());
    EXPECT_FALSE(scene.r.mixer->AnyPlaying());
    EXPECT_EQ(scene.PlayingCount(), 0);
    EXPECT_EQ(scene.seq->CurrentAudioSet(), nullptr);
    // A later play begins with a first cycle again, one loop only.
    scene.seq->Play(false, false);
    // With 4 s turns no cross-fade is due within these 60 frames, so a count of 2 would mean a
    // loop had survived the fade-out.
    int most = 0;
    scene.StartOrder(60, &most);
    EXPECT_EQ(most, 1);
}

}  // namespace
