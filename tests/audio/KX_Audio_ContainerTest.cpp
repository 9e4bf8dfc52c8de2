/*
 * Runs containers inside a sound rig and checks which entries they pick, what reaches the sink and
 * what gets logged. MakeContainer builds the object tree during rig.Load, a few stepped frames let
 * start-up run, and then the tests either call PlayIt themselves or step time so that the
 * container plays on its own. Picks are read back from lastPlays, levels and pitch from the
 * rendered samples. Tests that draw at random and check the picks' values seed the generator
 * first, so their sequences are repeatable.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SceneSoundRig.h"
#include "audio/KX_Audio_Container.h"
#include "audio/KX_Audio_Player.h"
#include "audio/PlayOneTimeStartUp.h"
#include "devtools/PlotOnMe.h"
#include "platform/render/Texture2D.h"
#include "platform/engine/Time.h"
#include "platform/math/Random.h"

namespace {

using SceneSound::Rig;
using SceneSound::Tone;
using Zorvik::KX_Audio_Container;
using Zorvik::KX_Audio_Player;
using Zorvik::PlayType;

// The pointers are borrowed from the scene that the rig loads. They are null or empty until the
// Load callback has assigned the result of MakeContainer.
struct Kx {
    KX_Audio_Container* c = nullptr;
    std::vector<KX_Audio_Player*> players;
};

// A container under parent with `players` players (each with its own silent
// source) and one entry per weight, each a 1 s 440 Hz tone.
Kx MakeContainer(Engine::GameObject* parent, PlayType type, const std::vector<int>& weights, int players = 2,
                 const std::function<void(KX_Audio_Container*)>& setup = {}) {
    Kx kx;
    auto* go = Engine::GameObject::Create("Birds", parent->transform());
    for (int i = 0; i < players; ++i) {
        auto* pgo = Engine::GameObject::Create("Player" + std::to_string(i), go->transform());
        auto* src = pgo->AddComponent<Engine::AudioSource>();
        src->playOnAwake = false;
        auto* p = pgo->AddComponent<KX_Audio_Player>();
        // Zeroed so that a player's own scene fade does not colour the levels and picks under
        // test. A test that wants this fade sets it again after MakeContainer returns.
        p->sceneFadeInTime = 0;
        kx.players.push_back(p);
    }
    kx.c = go->AddComponent<KX_Audio_Container>();
    kx.c->playType = type;
    for (int w : weights) {
        Zorvik::AudioClips entry;
        entry.sound = Tone(440, 1.0f);
        entry.weight = w;
        kx.c->playList.push_back(entry);
    }
    for (KX_Audio_Player* p : kx.players) kx.c->audioSources.emplace_back(p);
    // Runs last, so a test can override the type, the sounds or the weights written above. It
    // still comes before the frames in which start-up clamps dontRepeatForX and builds the pick
    // table.
    if (setup) setup(kx.c);
    return kx;
}

// Plays n times through PlayIt and answers the entries played.
std::vector<int> Plays(KX_Audio_Container* c, int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) {
        c->PlayIt();
        // Slot 0 holds the newest play and slot 1 the one before it, so the entry has to be read
        // right after each PlayIt. A slot with no play yet holds -1.
        out.push_back(c->lastPlays[0]);
    }
    return out;
}

// No automatic plays: only PlayIt plays.
void Hold(KX_Audio_Container* c) { c->delayBeforeStart = 1e9f; }

TEST(KX_Audio_Container, PickTableFollowsTheWeightsAndDrawsInProportion) {
    Rig rig;
    Kx kx;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayRandom, {2, 1, 3}, 2, [](KX_Audio_Container* c) {
            Hold(c);
            c->dontRepeatForX = 0;
        });
    });
    rig.h.StepFrames(3);
    ASSERT_TRUE(kx.c->started());
    // The table is filled in rounds, and an entry takes part in as many rounds as its weight.
    // Weights 2, 1, 3 give 0 1 2, then 0 2, then 2. The length is the sum of the weights, 6.
    EXPECT_EQ(kx.c->audioIndices, (std::vector<int>{0, 1, 2, 0, 2, 2}));
    EXPECT_EQ(kx.c->numWeights, 6);

    Engine::Random::InitState(1234);
    std::map<int, int> count;
    for (int b : Plays(kx.c, 600)) ++count[b];
    // With six equally likely slots, 600 draws give about 100 per slot: three slots make 300 for
    // entry 2, two make 200 for entry 0, one makes 100 for entry 1. The margins are more than
    // three standard deviations wide.
    EXPECT_NEAR(count[2], 300, 45);
    EXPECT_NEAR(count[0], 200, 45);
    EXPECT_NEAR(count[1], 100, 35);
}

TEST(KX_Audio_Container, PlayListRunsThroughAndLoopsAtTheLoopIndex) {
    Rig rig;
    Kx kx;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayList, {1, 1, 1, 1, 1}, 2, [](KX_Audio_Container* c) {
            Hold(c);
            // After entry 4 the list goes back to index 2, so entries 0 and 1 are heard once and
            // 2, 3, 4 repeat.
            c->loopListIndex = 2;
            c->dontRepeatForX = 3;
        });
    });
    rig.h.StepFrames(3);
    EXPECT_EQ(Plays(kx.c, 9), (std::vector<int>{0, 1, 2, 3, 4, 2, 3, 4, 2}));
    // A list that runs in order has to come back to its own entries, so the window of 3 asked for
    // above is dropped to 0.
    EXPECT_EQ(kx.c->dontRepeatForX, 0);
}

TEST(KX_Audio_Container, NoRepeatIsClampedToTheListAndHoldsForRecentPicks) {
    struct Case {
        std::vector<int> weights;
        int asked;
        int clamped;
    };
    // Three entries allow a window of 2 at most, because one entry must stay free for the next
    // pick, and a single entry allows none. Eight entries would allow 7 by that rule but get 5, so
    // a fixed ceiling applies as well.
    for (const Case& k : std::vector<Case>{{{1, 1, 1}, 5, 2}, {{1}, 3, 0}, {{1, 1, 1, 1, 1, 1, 1, 1}, 9, 5}}) {
        Rig rig;
        Kx kx;
        rig.Load([&](Engine::GameObject* audio) {
            kx = MakeContainer(audio, PlayType::PlayRandom, k.weights, 2, [&](KX_Audio_Container* c) {
                Hold(c);
                c->dontRepeatForX = k.asked;
            });
        });
        rig.h.StepFrames(3);
        EXPECT_EQ(kx.c->dontRepeatForX, k.clamped);
        // Every window of clamped + 1 plays holds distinct entries.
        Engine::Random::InitState(7);
        const std::vector<int> plays = Plays(kx.c, 60);
        // The bound on i keeps the furthest comparison inside the list: with a window of 2 and 60
        // plays, i stops at 57. For the single entry the window is 0 and the inner loop does
        // nothing, so that case checks the clamp and that the plays return.
        for (std::size_t i = 0; i + k.clamped < plays.size(); ++i)
            for (int d = 1; d <= k.clamped; ++d) EXPECT_NE(plays[i], plays[i + static_cast<std::size_t>(d)]);
    }
}

// Weights 1, 1, 0 leave two pickable entries against a no-repeat window of
// two: once both have played no entry qualifies, and redrawing until one does
// never returns. The play now picks from the whole table instead.
TEST(KX_Audio_Container, NoRepeatWithTooFewPickableEntriesStillPlays) {
    Rig rig;
    Kx kx;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayRandom, {1, 1, 0}, 2, [](KX_Audio_Container* c) {
            Hold(c);
            c->dontRepeatForX = 2;
        });
    });
    rig.h.StepFrames(3);
    // The clamp goes by the three listed entries and not by the two that can be drawn, which is
    // how the window can end up larger than the choice allows.
    ASSERT_EQ(kx.c->dontRepeatForX, 2);
    Engine::Random::InitState(99);
    const std::vector<int> plays = Plays(kx.c, 20);
    ASSERT_EQ(plays.size(), 20u);
    // The second play still has one entry outside the window, so the rule holds for it. The
    // fallback is first needed on the third play.
    EXPECT_NE(plays[0], plays[1]);
    for (int b : plays) EXPECT_NE(b, 2);  // weight 0 is never in the table
    rig.h.ExpectLogged("Birds : no clip outside the last 2 plays, picking from all of them", Engine::LogType::Warning);

    // The automatic plays of the fixed step go on too.
    kx.c->delayBeforeStart = 0;
    rig.h.StepSeconds(5);
    EXPECT_GE(rig.h.LogCount("Birds : no clip outside the last 2 plays, picking from all of them"), 5);
}

TEST(KX_Audio_Container, RandomOnTriggerPlaysOnlyWhenAskedAndMayRepeat) {
    Rig rig;
    Kx kx;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayRandomOnTrigger, {1, 1}, 2,
                           [](KX_Audio_Container* c) { c->dontRepeatForX = 1; });
    });
    // There is no Hold in this test: three silent seconds show that the play type itself keeps the
    // container from starting anything.
    rig.h.StepSeconds(3);
    EXPECT_EQ(kx.c->lastPlays[0], -1);
    EXPECT_FALSE(kx.players[0]->audioSource()->isPlaying());

    const std::vector<int> plays = Plays(kx.c, 60);
    int repeats = 0;
    for (std::size_t i = 1; i < plays.size(); ++i) repeats += plays[i] == plays[i - 1];
    // With two entries, a window of 1 would force strict alternation and leave this count at 0. A
    // single repeat proves that the window is not applied to this play type.
    EXPECT_GT(repeats, 0);
    EXPECT_TRUE(kx.players[1]->audioSource()->isPlaying());
}

TEST(KX_Audio_Container, PitchOffsetsPlayTheToneAnOctaveUpAndDown) {
    for (const auto& [offset, hz] : std::vector<std::pair<float, double>>{{12.0f, 880.0}, {-12.0f, 220.0}}) {
        Rig rig;
        Kx kx;
        // C++17 does not let a lambda capture a structured binding, so the offset is copied into
        // off, which the inner lambda can then capture by value.
        rig.Load([&, off = offset](Engine::GameObject* audio) {
            kx = MakeContainer(audio, PlayType::PlayOnTrigger, {1}, 2, [off](KX_Audio_Container* c) {
                // Raising the pitch by an octave halves the playing time. A 4 s tone still lasts 2
                // s then, longer than the second that is recorded.
                c->playList[0].sound = Tone(440, 4.0f);
                c->playList[0].pitch.pitch = off;
            });
        });
        rig.h.StepFrames(3);
        // The sink holds interleaved stereo, so half the sample count is the position in frames.
        // The test slices and measures from this frame onwards.
        const std::size_t origin = rig.sink->samples().size() / 2;
        kx.c->PlayIt();
        rig.h.StepSeconds(1.0);
        const auto left = ZorvikTest::Channel(rig.sink->samples(), 2, 0, origin + 4800, 4 * 9600);
        // Offsets are in semitones: 440 * 2^(12/12) is 880 Hz and 440 * 2^(-12/12) is 220 Hz.
        EXPECT_NEAR(ZorvikTest::StrongestFrequency(left, SceneSound::kRate), hz, hz * 0.01) << offset;
    }
}

TEST(KX_Audio_Container, SineFadesShapeBothEndsOfAPlay) {
    Rig rig;
    Kx kx;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayOnTrigger, {1}, 2, [](KX_Audio_Container* c) {
            c->playList[0].sound = Tone(440, 2.0f);
            c->fadeMix = true;
            c->fadeMixTime = 0.5f;
        });
    });
    rig.h.StepFrames(3);
    kx.c->PlayIt();  // fades in over 0 (no previous play), out over 0.5
    // Longer than the 2 s clip, so the first play has ended and cannot add to the levels measured
    // for the second.
    rig.h.StepSeconds(2.5);
    const std::size_t origin = rig.sink->samples().size() / 2;
    kx.c->PlayIt();  // fades in over the previous play's 0.5, out over 0.5
    EXPECT_FLOAT_EQ(kx.players[0]->fadeInTime, 0.5f);
    rig.h.StepSeconds(2.5);
    // The bounds fit a quarter sine over 0.5 s: 0.1 s in, it has reached sin(18 degrees), about
    // 0.31, and at 0.4 s about 0.95. The same curve mirrored leaves about 0.25 at 1.92 s, 0.08 s
    // before the end.
    EXPECT_LT(rig.Peak(origin, 0.0, 0.1), 0.4f);
    EXPECT_GT(rig.Peak(origin, 0.3, 0.4), 0.8f);
    EXPECT_GT(rig.Peak(origin, 0.8, 1.2), 0.95f);
    EXPECT_LT(rig.Peak(origin, 1.92, 2.0), 0.3f);
    EXPECT_LT(rig.Peak(origin, 2.1, 2.4), 0.001f);
}

TEST(KX_Audio_Container, CrossFadeStartsTheNextPlayBeforeTheCurrentEnds) {
    Rig rig;
    Kx kx;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayList, {1, 1}, 2, [](KX_Audio_Container* c) {
            for (auto& e : c->playList) e.sound = Tone(440, 3.0f);
            c->fadeMix = true;
            c->fadeMixTime = 2.0f;
        });
    });
    rig.h.RunUntil([&] { return kx.c->lastPlays[0] == 0; });
    const double first = Engine::Time::time();
    rig.h.RunUntil([&] { return kx.c->lastPlays[0] == 1; });
    // The next play starts one fade time before the current clip ends: 3 s - 2 s = 1 s after the
    // first.
    EXPECT_NEAR(Engine::Time::time() - first, 1.0, 0.05);
    EXPECT_FLOAT_EQ(kx.players[0]->fadeInTime, 2.0f);  // the second play's player
    // The first automatic play lands on players[1] and the second on players[0]. The first has no
    // earlier play to overlap, so it does not fade in.
    EXPECT_FLOAT_EQ(kx.players[1]->fadeInTime, 0.0f);
    EXPECT_TRUE(kx.players[1]->audioSource()->isPlaying());  // the first still sounds
}

TEST(KX_Audio_Container, NewPlayerFadesInAndLongStepsChangeNothing) {
    Rig rig;
    Kx kx;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayOnTrigger, {1}, 1, [](KX_Audio_Container* c) {
            c->playList[0].sound = Tone(440, 4.0f);
        });
        // Has to follow MakeContainer, which sets this field to 0 on every player.
        kx.players[0]->sceneFadeInTime = 2.0f;
    });
    // No frames are stepped between the load and this play, so the whole scene fade falls inside
    // the recording.
    const std::size_t origin = rig.sink->samples().size() / 2;
    kx.c->PlayIt();
    rig.h.StepSeconds(3.0);
    EXPECT_LT(rig.Peak(origin, 0.0, 0.1), 0.1f);
    // The scene fade is linear: one second into a fade of two, a full-scale tone peaks at 0.5.
    EXPECT_NEAR(rig.Peak(origin, 0.95, 1.05), 0.5f, 0.1f);
    EXPECT_GT(rig.Peak(origin, 2.3, 2.5), 0.95f);

    // Steps of 2 s: neither the container nor its player moves on.
    kx.c->playType = PlayType::PlayList;
    const float playTime = kx.players[0]->playTime;
    const int plays = kx.c->currentIndex;
    Engine::Time::SetFixedDeltaTime(2.0);
    rig.h.StepSeconds(10.0);
    EXPECT_FLOAT_EQ(kx.players[0]->playTime, playTime);
    EXPECT_EQ(kx.c->currentIndex, plays);
    EXPECT_EQ(kx.c->lastPlays[1], -1);
}

TEST(KX_Audio_Container, FailureLinesAreLoggedAsOftenAsTheyShould) {
    Rig rig;
    Kx missing, noClip, noSource;
    rig.Load([&](Engine::GameObject* audio) {
        missing = MakeContainer(audio, PlayType::PlayOnTrigger, {1}, 2,
                                [](KX_Audio_Container* c) { c->attachSoundToObjectName = "Nest"; });
        missing.c->gameObject()->SetName("Owls");
        noClip = MakeContainer(audio, PlayType::PlayOnTrigger, {1}, 2, [](KX_Audio_Container* c) {
            c->playList[0].sound = nullptr;
        });
        noClip.c->gameObject()->SetName("Frogs");
        auto* second = Engine::GameObject::Create("Second", noClip.c->transform());
        second->AddComponent<Engine::AudioSource>()->playOnAwake = false;
        noClip.c->audioSources2.emplace_back(second->AddComponent<KX_Audio_Player>());
        noSource = MakeContainer(audio, PlayType::PlayOnTrigger, {1}, 1);
        noSource.c->gameObject()->SetName("Bees");
        // Removed at once, before start-up, so the player has no source by the time it is first
        // used.
        Engine::Object::DestroyImmediate(noSource.players[0]->GetComponent<Engine::AudioSource>());
    });
    rig.h.StepFrames(3);

    // Five plays are skipped looking for the object, then the container gives up.
    for (int i = 0; i < 5; ++i) missing.c->PlayIt();
    EXPECT_EQ(missing.c->lastPlays[0], -1);
    EXPECT_EQ(rig.h.LogCount("Owls : Nest isn't found. DISABLING!"), 0);
    // The sixth call is the one that logs, switches the object off and yet records a play.
    missing.c->PlayIt();
    rig.h.ExpectLogged("Owls : Nest isn't found. DISABLING!", Engine::LogType::Error);
    EXPECT_FALSE(missing.c->gameObject()->activeSelf());
    EXPECT_EQ(missing.c->lastPlays[0], 0);  // the play goes on

    // Both lines appear once for three plays, although the second player list adds another place
    // where the null clip is met.
    Plays(noClip.c, 3);
    EXPECT_EQ(rig.h.LogCount("Audioclip 0 is null on Audio -> Frogs"), 1);
    EXPECT_EQ(rig.h.LogCount("PlayOneShot passed null AudioClip!"), 1);

    Plays(noSource.c, 3);
    // This line is not limited: the container has one player, so each of the three plays meets the
    // missing source again.
    EXPECT_EQ(rig.h.LogCount("Can't find audioSource on Player0"), 3);
}

TEST(KX_Audio_Container, PlayOneTimeStartUpPlaysOnceAfterTheSceneLoad) {
    Rig rig;
    Kx kx;
    Zorvik::PlayOneTimeStartUp* once = nullptr;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayOnTrigger, {1});
        once = Engine::GameObject::Create("Once", audio->transform())->AddComponent<Zorvik::PlayOneTimeStartUp>();
        once->KXAC = kx.c;
    });
    rig.h.StepSeconds(3);
    EXPECT_TRUE(once->playedIt);
    EXPECT_EQ(kx.c->lastPlays[0], 0);
    // The type plays only on request, so an empty second slot shows that the start-up component
    // asked exactly once.
    EXPECT_EQ(kx.c->lastPlays[1], -1);
}

TEST(KX_Audio_Container, PlayerPlotsItsEnvelopeOnTheScenesPlottingSurface) {
    Rig rig;
    Kx kx;
    Zorvik::PlotOnMe* paper = nullptr;
    rig.Load([&](Engine::GameObject* audio) {
        kx = MakeContainer(audio, PlayType::PlayOnTrigger, {1}, 1, [](KX_Audio_Container* c) {
            c->playList[0].sound = Tone(440, 4.0f);
        });
        kx.players[0]->doGraph = true;
        paper = Engine::GameObject::Create("Paper", audio->transform())->AddComponent<Zorvik::PlotOnMe>();
        paper->paperSize = Engine::Vector2(8, 4);
    });
    rig.h.StepFrames(3);
    // Drops whatever the player drew during the start-up frames, so that the count below covers
    // this play alone.
    paper->Clear();
    kx.c->PlayIt();
    rig.h.StepFrames(6);  // at 50 steps a second: five steps, full level from the first
    const auto& tex = paper->texture();
    ASSERT_EQ(tex->MipWidth(0), 8);
    int green = 0;
    for (int x = 0; x < 8; ++x) {
        // The paper is 4 high, so row 3 is the top one, where full level is drawn.
        const Engine::Color32 top = tex->GetPixel32(x, 3);
        green += top.g == 255 && top.r == 0 && top.b == 0 && top.a == 255;
    }
    EXPECT_GE(green, 4);

    // Past the paper's width the plot wraps to column 0 on a cleared paper.
    rig.h.StepFrames(6);
    int plotted = 0;
    for (int x = 0; x < 8; ++x) plotted += paper->texture()->GetPixel32(x, 3).a == 255;
    // The twelve frames since the play cover more steps than the paper has columns. Without
    // clearing at the wrap, all eight columns would be opaque by now.
    EXPECT_LT(plotted, 8);
    EXPECT_GT(plotted, 0);
}

}  // namespace
