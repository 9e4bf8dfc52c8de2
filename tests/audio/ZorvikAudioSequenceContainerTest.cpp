/*
 * Triggers sequence containers holding short member clips and checks which member sounds, how
 * often, and how a sequence ends or refuses to start. ContainerScene builds the container and its
 * members while the scene loads and applies a test's settings there, before any frame runs.
 * Members are known by their index, which is the same in the scene's list and in the container's.
 * Most tests then go through TriggerAndSee or step frames themselves, since a sequence plays out
 * over several frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneSoundRig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace {

using SceneSound::Rig;
using Zorvik::ZorvikAudioClip;
using Zorvik::ZorvikAudioSequenceContainer;

// A container object under the mixer with `count` short member clips.
struct ContainerScene {
    Rig r;
    ZorvikAudioSequenceContainer* seq = nullptr;
    std::vector<ZorvikAudioClip*> members;

    explicit ContainerScene(int count, const std::string& name = "Pops", float seconds = 0.1f,
                            const std::function<void(ZorvikAudioSequenceContainer*)>& setup = {}) {
        r.Load([&](Engine::GameObject* audio) {
            auto* go = Engine::GameObject::Create(name, audio->transform());
            seq = go->AddComponent<ZorvikAudioSequenceContainer>();
            for (int i = 0; i < count; ++i) {
                ZorvikAudioClip* clip = r.Clip(go, name + std::to_string(i), seconds);
                clip->m_containerType = ZorvikAudioClip::ContainerType::Sequence;
                members.push_back(clip);
                // Appended in the same order as members, so an index returned by the container can
                // be used on either list.
                seq->m_audioClips.emplace_back(clip);
            }
            // Runs after the members exist but before the first frames, so settings that the
            // container checks on waking are already in place.
            if (setup) setup(seq);
        });
        r.h.StepFrames(2);
    }

    // If several members play at once, the lowest index is returned.
    int PlayingMember() const {
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i]->IsPlaying()) return static_cast<int>(i);
        return -1;
    }
    // Triggers and returns the member that played (-1 for none within a second).
    int TriggerAndSee() {
        seq->TriggerSequence();
        // Looks before stepping, because a trigger may start its member within the call itself.
        int seen = PlayingMember();
        for (int i = 0; i < 60 && seen == -1; ++i) {
            r.h.StepFrames(1);
            seen = PlayingMember();
        }
        // Waits for silence and for the container's playing flag, since a trigger during a running
        // sequence can be refused. The result is ignored: a sequence that goes on is simply left
        // after 120 frames.
        r.h.RunUntil([&] { return PlayingMember() == -1 && !seq->m_isPlayingSequence; }, 120);
        return seen;
    }
};

TEST(ZorvikAudioSequenceContainer, TheWeightedPickFollowsTheRunningSumsOfTheWeights) {
    struct Case {
        std::vector<int> weights;
        std::vector<std::pair<int, int>> drawToPick;
    };
    // The expected picks fit running sums divided by the number of members. Three weights of 100
    // give limits of 33.3, 66.7 and 100, so 33 picks member 0 and 34 picks member 1. Weights 0,
    // 100, 0 give 0, 33.3 and 33.3: draw 0 still fits member 0, and from 34 on no limit fits and
    // the last member is taken.
    const std::vector<Case> cases = {
        {{100, 100, 100}, {{0, 0}, {33, 0}, {34, 1}, {66, 1}, {67, 2}, {99, 2}}},
        {{0, 100, 0}, {{0, 0}, {1, 1}, {33, 1}, {34, 2}, {99, 2}}},
    };
    for (const Case& c : cases) {
        ContainerScene s(static_cast<int>(c.weights.size()));
        for (std::size_t i = 0; i < c.weights.size(); ++i) s.members[i]->m_weightValue = c.weights[i];
        for (auto [r, pick] : c.drawToPick) EXPECT_EQ(s.seq->WeightedSelectionFor(r), pick) << "r " << r;
    }
    ContainerScene empty(0);
    // With no members there is no valid index to return.
    EXPECT_EQ(empty.seq->GetWeightedSelection(), -1);
}

TEST(ZorvikAudioSequenceContainer, StepByStepPlaysOneMemberPerTriggerInOrder) {
    ContainerScene s(3, "Steps", 0.1f, [](ZorvikAudioSequenceContainer* seq) { seq->m_isStepByStep = true; });
    std::vector<int> played;
    // Six triggers over three members also show the wrap back to the first.
    for (int i = 0; i < 6; ++i) played.push_back(s.TriggerAndSee());
    EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

TEST(ZorvikAudioSequenceContainer, ALoopCountIsUsedUpAcrossTriggers) {
    ContainerScene s(1, "Bells", 0.1f, [](ZorvikAudioSequenceContainer* seq) {
        seq->m_loopSequence = true;
        seq->m_loopCount = 2;
    });
    int starts = 0;
    bool was = false;
    // Shares starts and was across both calls, so a play that spans two watches is counted once.
    auto watch = [&] {
        for (int i = 0; i < 90; ++i) {
            s.r.h.StepFrames(1);
            const bool now = s.members[0]->IsPlaying();
            if (now && !was) ++starts;
            was = now;
        }
    };
    s.seq->TriggerSequence();
    // The trigger may already have started the clip, and watch would miss that because it looks
    // only after a step.
    was = s.members[0]->IsPlaying();
    starts = was ? 1 : 0;
    watch();
    EXPECT_EQ(starts, 2) << "two passes";
    EXPECT_EQ(s.seq->m_loopCount, 0);
    s.seq->TriggerSequence();
    watch();
    EXPECT_EQ(starts, 2) << "then no more, however often it is triggered";
}

TEST(ZorvikAudioSequenceContainer, AStopWithTheTimelineMarkRefusesFadeInsUntilItCompletes) {
    ContainerScene s(2, "Choir", 5.0f);
    // The 5 s members outlast the test's early steps, so the stop meets a sequence that is really
    // sounding.
    s.seq->TriggerSequence();
    s.r.h.StepFrames(2);
    ASSERT_TRUE(s.members[0]->IsPlaying());
    // This member has not had its turn yet, so its source is given a clip by hand for the fade-ins
    // below.
    s.members[1]->m_audioSourceToUse->clip = s.members[1]->m_audioClipToPlay;
    s.seq->StopSequence(0.5f, true);
    s.members[1]->FadeInAudio(0.5f, 1, false);
    s.r.h.StepFrames(2);
    EXPECT_FALSE(s.members[1]->isFadingIn()) << "refused while the stop runs";
    ASSERT_TRUE(s.r.h.RunUntil([&] { return s.seq->Stopped; }, 120));
    s.r.h.ExpectLogged("ZKAS: all tasks stopping on /Audio/Choir");
    EXPECT_FALSE(s.seq->m_isPlayingSequence);
    EXPECT_FALSE(s.members[1]->isStoppingFromTimeline);
    // The same call as before, so the difference in outcome comes from the finished stop.
    s.members[1]->FadeInAudio(0.5f, 1, false);
    EXPECT_TRUE(s.members[1]->isFadingIn()) << "accepted once the stop is complete";
    s.seq->TriggerSequence();
    s.r.h.StepFrames(5);
    EXPECT_FALSE(s.members[0]->IsPlaying()) << "a stopped container stays silent";
}

TEST(ZorvikAudioSequenceContainer, ItsReportLines) {
    {
        ContainerScene s(3, "Rain", 0.1f, [](ZorvikAudioSequenceContainer* seq) { seq->m_numberToAvoid = 5; });
        s.r.h.ExpectLogged(
            "Number to avoid is greater than the amount of tracks we actually have so I'm reducing the entry");
        // Reduced to one less than the three members, which leaves one to draw.
        EXPECT_EQ(s.seq->m_numberToAvoid, 2);
    }
    {
        ContainerScene s(1, "Drums", 1.0f, [](ZorvikAudioSequenceContainer* seq) {
            seq->m_loopSequence = true;
            seq->m_infiniteLoop = true;
        });
        s.seq->TriggerSequence();
        // Called with no frame in between, so the first trigger must already have marked the
        // sequence as playing.
        s.seq->TriggerSequence();
        s.r.h.StepFrames(2);
        s.r.h.ExpectLogged("sequence is already playing, breaking out : Drums", Engine::LogType::Error);
    }
}

// --- Mended faults: draws that could never give an eligible member ---

TEST(ZorvikAudioSequenceContainer, AvoidanceWithOneMemberGoesOnPlayingIt) {
    // Avoiding the last entry would rule out the only member there is, so it must be allowed to
    // repeat.
    ContainerScene s(1, "Solo", 0.1f, [](ZorvikAudioSequenceContainer* seq) {
        seq->m_amIRandom = true;
        seq->m_shouldAvoidLastEntries = true;
        seq->m_numberToAvoid = 1;
    });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.TriggerAndSee(), 0) << i;
}

TEST(ZorvikAudioSequenceContainer, AStepByStepRandomRoundEndsWhenOnlyUndrawableMembersAreLeft) {
    ContainerScene s(4, "Drips", 0.1f, [](ZorvikAudioSequenceContainer* seq) {
        seq->m_amIRandom = true;
        seq->m_isStepByStep = true;
    });
    // Only members 0 and 3 carry weight, so a round is spent after two triggers although two
    // members are still unplayed. Six triggers need three such rounds, and a silent one returns -1
    // and fails.
    for (int w : {0, 1, 2, 3}) s.members[static_cast<std::size_t>(w)]->m_weightValue = (w == 1 || w == 2) ? 0 : 100;
    for (int i = 0; i < 6; ++i) {
        const int played = s.TriggerAndSee();
        EXPECT_TRUE(played == 0 || played == 3) << "trigger " << i << " played " << played;
    }
}

TEST(ZorvikAudioSequenceContainer, AnEndlessLoopWithNothingToSoundGivesTheFrameBack) {
    // Covers an empty container and one whose only member refuses to sound; in both, no clip's
    // length holds up the endless loop.
    for (int members : {0, 1}) {
        SCOPED_TRACE(members);
        ContainerScene s(members, "Hum", 0.1f, [](ZorvikAudioSequenceContainer* seq) {
            seq->m_loopSequence = true;
            seq->m_infiniteLoop = true;
        });
        if (members == 1) {
            s.seq->m_isStepByStep = true;     // a pass ends with its one step
            s.members[0]->doNotPlayInAR = true;  // whose member never sounds
        }
        const auto before = Engine::Time::frameCount();
        s.seq->TriggerSequence();  // returns: the pass gives the frame back
        s.r.h.StepFrames(3);
        // The real proof is arriving here: a pass that did not yield would keep TriggerSequence
        // from returning.
        EXPECT_EQ(Engine::Time::frameCount(), before + 3);
    }
}

}  // namespace
