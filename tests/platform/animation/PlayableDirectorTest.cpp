/*
 * Plays timelines and timed animation events in stepped game time and checks what they do to
 * objects. A timeline is built in code or read from JSON, given to a director, tied to scene
 * objects by track name, and started with Play; the harness then moves time on. Clip behaviours
 * record their callbacks in g_journal, which tests share, so a test clears it before it calls
 * Play. Event playback is checked separately, through a listener component on the same object as
 * the player.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/AnimationEventPlayer.h"
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/animation/PlayableBehaviourRegistry.h"
#include "platform/animation/PlayableDirector.h"
#include "platform/animation/TimelineAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

// Builds one activation track with clips at 0.5 to 1.0 and 1.5 to 2.0, leaving gaps before and
// between them. The duration is set apart from the clips, so a caller can leave time after the
// last one.
std::shared_ptr<Engine::TimelineAsset> Show(double duration) {
    auto asset = std::make_shared<Engine::TimelineAsset>("Show");
    asset->duration = duration;
    Engine::TrackAsset& lights = asset->AddTrack("Lights", Engine::TrackKind::Activation);
    lights.AddClip({"Lamp", 0.5, 1.0});
    lights.AddClip({"Lamp again", 1.5, 2.0});
    return asset;
}

// playOnAwake is turned off so that a test can add bindings and step a first frame before it
// starts playback itself.
Engine::PlayableDirector* Director(std::shared_ptr<Engine::TimelineAsset> asset, Engine::DirectorWrapMode mode) {
    auto* d = Engine::GameObject::Create("Director")->AddComponent<Engine::PlayableDirector>();
    d->playOnAwake = false;
    d->playableAsset = std::move(asset);
    d->extrapolationMode = mode;
    return d;
}

}  // namespace

TEST(PlayableDirector, TimeFollowsGameTimeAndTheEndStopsHoldsOrLoops) {
    struct Case {
        Engine::DirectorWrapMode mode;
        Engine::PlayState after;
        double timeAfter;  // after 2.5 s of a 2 s timeline
    };
    // Running 2.5 s of a 2 s timeline leaves None paused and back at 0, Hold still playing but
    // fixed at 2.0, and Loop at 2.5 - 2.0 = 0.5.
    for (const Case& c : {Case{Engine::DirectorWrapMode::None, Engine::PlayState::Paused, 0.0},
                          Case{Engine::DirectorWrapMode::Hold, Engine::PlayState::Playing, 2.0},
                          Case{Engine::DirectorWrapMode::Loop, Engine::PlayState::Playing, 0.5}}) {
        SCOPED_TRACE(int(c.mode));
        // A new harness for each wrap mode keeps objects and game time of one case out of the
        // next.
        ZorvikTest::RuntimeHarness h;
        auto* d = Director(Show(2.0), c.mode);
        h.StepFrames(1);
        d->Play();
        h.StepSeconds(1.0, 0.05);
        EXPECT_NEAR(d->time(), 1.0, 1e-9);
        EXPECT_EQ(d->state(), Engine::PlayState::Playing);
        h.StepSeconds(1.5, 0.05);
        EXPECT_EQ(d->state(), c.after);
        EXPECT_NEAR(d->time(), c.timeAfter, 1e-6);
    }
}

TEST(PlayableDirector, ItsActivationTrackSwitchesTheBoundObjectWithinItsClips) {
    ZorvikTest::RuntimeHarness h;
    auto* lamp = Engine::GameObject::Create("Lamp");
    auto* d = Director(Show(3.0), Engine::DirectorWrapMode::None);
    d->SetGenericBinding("Lights", lamp);
    h.StepFrames(1);
    d->Play();
    // No frame has been stepped since Play, so Play itself must already have applied the state for
    // time 0.
    EXPECT_FALSE(lamp->activeSelf()) << "before the first clip";
    // The probes lie near clip edges, in the gap and after the last clip. At 2.5 the 3 s timeline
    // is still running, so the lamp is off because its clip ended and not because the director
    // stopped.
    std::vector<std::pair<double, bool>> expected = {{0.45, false}, {0.55, true}, {1.2, false}, {1.6, true}, {2.5, false}};
    for (auto [t, active] : expected) {
        // Stepping by the distance from the director's current time keeps rounding errors from
        // adding up over the probes.
        h.StepSeconds(t - d->time(), 0.01);
        EXPECT_EQ(lamp->activeSelf(), active) << t;
    }
    // 0.75 lies in the first clip, and no frame is stepped after the seek, so the change has to
    // come from Evaluate.
    d->SetTime(0.75);
    d->Evaluate();
    EXPECT_TRUE(lamp->activeSelf()) << "a seek applies at once when evaluated";
}

TEST(TimelineAsset, ReadsItsResourceAndRefusesMalformedOnes) {
    ZorvikTest::RuntimeHarness h;
    auto asset = Engine::TimelineAsset::FromJson(
        "T", R"({"tracks": [{"name": "A", "clips": [{"displayName": "x", "start": 2, "end": 3},
                                                    {"displayName": "y", "start": 1, "end": 1.5}]}]})");
    ASSERT_TRUE(asset);
    // The JSON gives no duration, so it is taken from the clips: the ends are 3 and 1.5, which
    // makes it 3.
    EXPECT_EQ(asset->duration, 3.0) << "the last clip's end";
    ASSERT_EQ(asset->GetOutputTracks().size(), 1u);
    EXPECT_EQ(asset->GetOutputTracks()[0]->GetClips()[0].displayName, "y") << "clips in time order";
    // Covers an end before its start, a negative duration, an unknown track kind, cut-off JSON,
    // tracks that are not a list, and a behaviour without a type, given as plain text, or with
    // fields that are not an object. Each has to give a null asset, not an exception.
    for (const char* bad : {R"({"tracks": [{"clips": [{"start": 2, "end": 1}]}]})", R"({"duration": -1})",
                            R"({"tracks": [{"kind": "Teleport"}]})", "[1, 2", R"({"tracks": 7})",
                            R"({"tracks": [{"kind": "Playable", "clips": [{"end": 1, "behaviour": {"fields": {}}}]}]})",
                            R"({"tracks": [{"kind": "Playable", "clips": [{"end": 1, "behaviour": "Journal"}]}]})",
                            R"({"tracks": [{"clips": [{"end": 1, "behaviour": {"type": "Journal", "fields": 3}}]}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Engine::TimelineAsset::FromJson("Bad", bad));
    }
    auto splash = Engine::Resources::Load<Engine::TimelineAsset>("Timelines/SplashTitle");
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->duration, 0.5);
}

namespace {

// Writes each callback with the clip's label and the time to one journal.
std::vector<std::pair<std::string, double>> g_journal;
// Its three fields are filled from clip data under the names registered below. Entries are stamped
// with game time, not timeline time, so they keep rising when the director is stopped and played
// again.
struct JournalBehaviour : Engine::PlayableBehaviour {
    std::string label;
    Engine::Ref<Engine::GameObject> marker;
    void Note(const std::string& what) {
        g_journal.emplace_back(label + " " + what, Engine::Time::time());
    }
    void OnGraphStart() override { Note("start"); }
    void OnBehaviourPlay() override { Note("play"); }
    void OnBehaviourPause() override { Note("pause"); }
    // Tagging the bound object and the marker leaves a trace a test can read after stepping. With
    // restart set, the track must be bound to the object that carries the director, because the
    // director is looked up through bound.
    void ProcessFrame(Engine::GameObject* bound) override {
        if (bound) bound->SetTag(label);
        if (marker) marker->SetTag(label);
        if (!restart) return;
        Engine::PlayableDirector* d = bound->GetComponent<Engine::PlayableDirector>();
        // Both calls happen while the director is still going through the clips of its current
        // graph, and Play starts a new graph with new behaviours before this one returns.
        d->Stop();
        d->Play();
        Note("restarted");  // this behaviour outlives the graph it was dropped from
    }
    bool restart = false;
};

}  // namespace

ZORVIK_REGISTER_PLAYABLE_BEHAVIOUR(JournalBehaviour, "Test.Journal", Engine::Field("label", &JournalBehaviour::label),
                                   Engine::Field("marker", &JournalBehaviour::marker),
                                   Engine::Field("restart", &JournalBehaviour::restart));

TEST(PlayableDirector, ItsClipBehavioursStartWithEachGraphAndPlayWithinTheirClips) {
    ZorvikTest::RuntimeHarness h;
    Engine::RegisterPlayableBehaviourType<JournalBehaviour>();
    h.Log().SetCapture(true);
    auto asset = Engine::TimelineAsset::FromJson("Show", R"({"duration": 3, "tracks": [
        {"name": "Sign", "kind": "Playable", "clips": [
            {"start": 0.5, "end": 1, "behaviour": {"type": "Test.Journal", "fields": {"label": "A", "marker": {"ref": "/Marker"}}}},
            {"start": 1.5, "end": 2.5, "behaviour": {"type": "Test.Journal", "fields": {"label": "B"}}},
            {"start": 0, "end": 3, "behaviour": {"type": "Test.Nothing"}}]}]})");
    // The unregistered type in the third clip does not make the asset fail to load; it costs an
    // error in the log, and the other clips still play.
    ASSERT_TRUE(asset);
    auto* sign = Engine::GameObject::Create("Sign");
    auto* marker = Engine::GameObject::Create("Marker");
    auto* d = Director(asset, Engine::DirectorWrapMode::None);
    d->SetGenericBinding("Sign", sign);
    h.StepFrames(1);
    g_journal.clear();
    // A frame has already passed, so the expected times are measured from here and not from zero.
    const double t0 = Engine::Time::time();
    d->Play();
    h.ExpectLogged("Timeline clip behaviour 'Test.Nothing' is not a registered type", Engine::LogType::Error);
    // Timeline time 0.75 is inside clip A, and one more second gives 1.75, inside clip B.
    h.StepSeconds(0.75, 0.05);
    EXPECT_EQ(sign->tag(), "A") << "processed with the track's bound object";
    EXPECT_EQ(marker->tag(), "A") << "a reference in clip data names a scene object";
    h.StepSeconds(1.0, 0.05);
    EXPECT_EQ(sign->tag(), "B");
    // Stopping inside a clip pauses its behaviour, hence "B pause" at 1.75 instead of at the
    // clip's end, 2.5.
    d->Stop();  // inside clip B
    h.StepSeconds(0.5, 0.05);
    // Half a second passed while stopped, so the second run begins at 1.75 + 0.5 = 2.25 and starts
    // both behaviours again. Clip A plays 0.5 later, at 2.75, and the run is checked at timeline
    // time 0.9, before A would pause.
    d->Play();
    h.StepSeconds(0.9, 0.05);
    // Each entry's time within one frame of the clip edge.
    const std::vector<std::pair<std::string, double>> expected = {
        {"A start", 0},   {"B start", 0},    {"A play", 0.5},   {"A pause", 1.0}, {"B play", 1.5},
        {"B pause", 1.75}, {"A start", 2.25}, {"B start", 2.25}, {"A play", 2.75}};
    // Has to be an ASSERT, since the loop below indexes the journal by the expected size.
    ASSERT_EQ(g_journal.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g_journal[i].first, expected[i].first) << i;
        // The steps are 0.05 long, so a callback can come up to one frame after its edge; the
        // extra 0.001 absorbs rounding.
        EXPECT_NEAR(g_journal[i].second - t0, expected[i].second, 0.051) << g_journal[i].first;
    }
    EXPECT_TRUE(d->graphValid());
}

TEST(PlayableDirector, AClipBehaviourThatRestartsItsDirectorEndsTheWalkOverTheOldGraph) {
    ZorvikTest::RuntimeHarness h;
    Engine::RegisterPlayableBehaviourType<JournalBehaviour>();
    auto asset = Engine::TimelineAsset::FromJson("Loop", R"({"duration": 2, "tracks": [
        {"name": "Self", "kind": "Playable", "clips": [
            {"start": 0.5, "end": 2, "behaviour": {"type": "Test.Journal", "fields": {"label": "R", "restart": true}}},
            {"start": 0.5, "end": 2, "behaviour": {"type": "Test.Journal", "fields": {"label": "S"}}}]}]})");
    ASSERT_TRUE(asset);
    auto* d = Director(asset, Engine::DirectorWrapMode::None);
    // The track drives the director's own object, which is how the behaviour finds the director to
    // restart.
    d->SetGenericBinding("Self", d->gameObject());
    h.StepFrames(1);
    g_journal.clear();
    d->Play();
    // The restart comes at about 0.5, so the new graph gets to roughly 0.1, well short of its own
    // clips at 0.5, and no second restart happens.
    h.StepSeconds(0.6, 0.05);
    std::vector<std::string> order;
    for (const auto& e : g_journal) order.push_back(e.first);
    // Both clips are due in the same frame and R comes first. Its Stop gives "R pause", its Play
    // gives the two new starts, and then control returns to the old R, which notes "restarted".
    // Going on with the old graph would add an "S play".
    const std::vector<std::string> expected = {"R start", "S start", "R play",  "R pause",
                                               "R start", "S start", "R restarted"};
    EXPECT_EQ(order, expected) << "S of the dropped graph is never played";
    EXPECT_EQ(d->state(), Engine::PlayState::Playing);
    EXPECT_LT(d->time(), 0.2) << "started over";
}

namespace {
// Accepts Say alone. Returning false for other names tells the player that nobody took the event,
// which leads to the logged error checked below.
struct Listener : Engine::Behaviour, Engine::AnimationEventReceiver {
    std::vector<std::string> heard;
    bool ReceiveAnimationEvent(std::string_view functionName, const std::string& value) override {
        if (functionName != "Say") return false;
        // Stores the time in whole tenths. Adding 0.5 before the cast rounds to the nearest, so an
        // accumulated 0.2999 still becomes 3 and not 2.
        heard.push_back(value + "@" + std::to_string(int(Engine::Time::time() * 10 + 0.5)));
        return true;
    }
};
}  // namespace

TEST(AnimationEventPlayer, CallsTheNamedMethodWithItsTextOncePerPass) {
    ZorvikTest::RuntimeHarness h;
    auto* go = Engine::GameObject::Create("Animated");
    auto* listener = go->AddComponent<Listener>();
    auto* player = go->AddComponent<Engine::AnimationEventPlayer>();
    player->playOnEnable = false;
    player->length = 1.0f;
    player->loop = true;
    // The events are listed out of time order on purpose; they must still be heard by time, a
    // before b.
    player->events = {{0.6f, "Say", "b"}, {0.2f, "Say", "a"}, {0.4f, "Shout", "c"}};
    h.StepFrames(1, 0.1);
    player->Play();
    h.StepSeconds(2.0, 0.1);
    // One 0.1 s frame runs before Play, so the event at 0.2 is heard at 0.3 and the one at 0.6 at
    // 0.7. The second pass of the 1 s loop adds ten tenths to each, giving 13 and 17.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"a@3", "b@7", "a@13", "b@17"}));
    // Two passes with one unhandled Shout in each make two errors.
    EXPECT_EQ(h.LogCount("AnimationEvent 'Shout' on 'Animated' has no receiver", Engine::LogType::Error), 2);
}
