// The scene video player on its own (a client outside a session is its own
// host): starting, restarting and stopping a screening through the local
// player, and the host's handling of lag reports.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "media/SceneVideoPlayer.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SceneVideoPlayer;
using EventType = SceneVideoPlayer::EventType;

// True when a captured message begins with the given text. rfind with position 0 tries a match at
// the start of the line only, so a message that ends in a changing value, such as a playback
// position, can be found by its fixed head.
bool LoggedStart(ZorvikTest::RuntimeHarness& h, const std::string& head) {
    for (const auto& line : h.Messages())
        if (line.rfind(head, 0) == 0) return true;
    return false;
}

class SceneVideoPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&] {
            auto* viewer = Engine::GameObject::Create("Viewer");
            auto* screen = Engine::GameObject::Create("Screen", viewer->transform());
            engine = screen->AddComponent<Engine::VideoPlayer>();
            local = screen->AddComponent<Zorvik::ZorvikBuiltinEngineVideoPlayer>();
            local->videoPlayer = engine;
            hidden = Engine::GameObject::Create("Poster", viewer->transform());
            svp = viewer->AddComponent<SceneVideoPlayer>();
            svp->videoPlayerInterface = local;
            svp->deactivateWhenPlaying = {hidden};
        });
        // 600 frames make 20 s, the length that GetMediaLength is expected to report; every test
        // here plays for less than that, so no movie ends by itself.
        Engine::VideoTestSource::Options o;
        o.frames = 600;  // 20 s
        // The file goes into the folder the local player loads from, under the name the tests pass
        // to PlayMovie. If writing fails, the assertion skips the test body, but TearDown still
        // runs.
        ASSERT_EQ(Engine::VideoTestSource::Write(Zorvik::ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + "m.mkv", o),
                  "");
        // The fixture's address is the listener's key, and TearDown removes it by the same key.
        // The callback writes to events, which is destroyed before the harness h because it is
        // declared after it, so the listener must not outlive the test.
        svp->AddEventListener(this, [this](EventType e) { events.push_back(e); });
    }
    void TearDown() override { svp->RemoveEventListener(this); }

    ZorvikTest::RuntimeHarness h;
    Engine::VideoPlayer* engine = nullptr;
    Zorvik::ZorvikBuiltinEngineVideoPlayer* local = nullptr;
    Engine::GameObject* hidden = nullptr;
    SceneVideoPlayer* svp = nullptr;
    std::vector<EventType> events;
};

// Only Launch has been reported when PlayMovie returns; playback itself begins some frames later,
// hence the wait before the position is compared with the time stepped.
TEST_F(SceneVideoPlayerTest, TheHostStartsAScreeningThatItsPositionFollows) {
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    EXPECT_EQ(svp->Host_movieName, "m.mkv");
    EXPECT_NE(svp->movieScreeningGuid, 0);
    EXPECT_EQ(events, (std::vector<EventType>{EventType::Launch}));
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie(); }, 10));
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_EQ(svp->MovieName(), "m.mkv");
    h.StepSeconds(3);
    EXPECT_NEAR(svp->HostMoviePosition, 3.0, 0.1);
    EXPECT_NEAR(svp->Position(), svp->HostMoviePosition, 0.05);
    EXPECT_FLOAT_EQ(svp->GetMediaLength(), 20.0f);
    EXPECT_FALSE(svp->IsPaused());
    h.ExpectLogged("SceneVideoPlayer.EnableSceneMusic false");

    svp->Pause();
    EXPECT_TRUE(svp->hostIsPaused);
    EXPECT_TRUE(svp->IsPaused());
    h.StepSeconds(1);
    // Sampled one second into the pause and compared a second later, so the check is that the
    // position stands still, not that it stopped at the very moment of the call.
    const float held = svp->HostMoviePosition;
    h.StepSeconds(1);
    EXPECT_FLOAT_EQ(svp->HostMoviePosition, held);
    svp->Play();
    EXPECT_FALSE(svp->hostIsPaused);
    h.StepSeconds(1);
    EXPECT_GT(svp->HostMoviePosition, held + 0.5);
}

// A restart passes through an empty Host_movieName. The check at 1.5 s falls inside the two-second
// gap, and the new guid is what tells the second screening from the first, since the movie name is
// the same.
TEST_F(SceneVideoPlayerTest, PlayingTheSameMovieAgainClearsItAndRestartsTwoSecondsLaterWithANewScreening) {
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie(); }, 10));
    const auto first = svp->movieScreeningGuid;
    h.StepSeconds(2);
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    EXPECT_FALSE(svp->Host_movieName.has_value());
    h.StepSeconds(1.5);
    EXPECT_FALSE(svp->Host_movieName.has_value());
    ASSERT_TRUE(h.RunUntil([&] { return svp->Host_movieName == "m.mkv"; }, 60));
    EXPECT_NE(svp->movieScreeningGuid, first);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie(); }, 10));
    // The first screening had played for at least 2 s, so a position under 0.5 s shows that the
    // movie began again and did not carry on.
    EXPECT_LT(svp->HostMoviePosition, 0.5);
}

TEST_F(SceneVideoPlayerTest, StopEndsTheScreeningAndResetsTheHostFields) {
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie(); }, 10));
    h.StepSeconds(2);
    // Drops the events of the start, so that whatever is in the list afterwards was caused by
    // Stop.
    events.clear();
    svp->Stop();
    // The task's cancel stops the local player first, so no Stop event follows.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(svp->Host_movieName, "");
    EXPECT_EQ(svp->movieScreeningGuid, 0);
    EXPECT_EQ(svp->HostMoviePosition, 0);
    // The host fields are reset by the time Stop returns, but the player, the engine and the
    // hidden object are only checked after three more frames.
    h.StepFrames(3);
    EXPECT_FALSE(svp->IsPlayingMovie());
    EXPECT_FALSE(engine->isPlaying());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(svp->MovieName(), "");
}

TEST_F(SceneVideoPlayerTest, TheHostTakesOneLagReportPerMemberPerCheckAndNoMoreThanTheSkipGap) {
    Engine::GameObject* ben = nullptr;
    Engine::GameObject* cal = nullptr;
    h.Build([&] {
        ben = Engine::GameObject::Create("Ben");
        cal = Engine::GameObject::Create("Cal");
    });
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return svp->IsPlayingMovie(); }, 10));
    h.StepSeconds(1);

    // The request for 3600 s is cut to 10 s. Ben's next report, 4 s, comes too soon and leaves the
    // 10 in place, while Cal's 4 s is accepted and replaces it: amounts are neither added nor is
    // the largest kept.
    svp->ClientLagCallback(ben, 3600);
    EXPECT_TRUE(svp->ClientIsLagging);
    EXPECT_FLOAT_EQ(svp->ClientLagAmount, 10.0f);
    // A report a frame from the same member is dropped; another member's is taken.
    svp->ClientLagCallback(ben, 4);
    EXPECT_FLOAT_EQ(svp->ClientLagAmount, 10.0f);
    svp->ClientLagCallback(cal, 4);
    EXPECT_FLOAT_EQ(svp->ClientLagAmount, 4.0f);
    // Each bad value comes from a newly created member, so the limit on repeated reports cannot be
    // the reason it is ignored. The amount is set to 1 beforehand as a mark that must survive.
    for (float bad : {-5.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        svp->ClientLagAmount = 1;
        svp->ClientLagCallback(Engine::GameObject::Create("Someone"), bad);
        EXPECT_FLOAT_EQ(svp->ClientLagAmount, 1.0f) << bad;
    }
    // The loop left the amount at 1; this puts back the 4 s that Cal asked for before the host's
    // wait begins.
    svp->ClientLagAmount = 4;
    h.StepFrames(1);
    // The host waits the 4 s, then plays on.
    const float at = svp->HostMoviePosition;
    h.StepSeconds(3.5);
    EXPECT_NEAR(svp->HostMoviePosition, at, 0.05);
    ASSERT_TRUE(h.RunUntil([&] { return LoggedStart(h, "SceneVideoPlayer.isWaiting: Finished waiting for other users, continuing play at "); }, 60));
    h.StepSeconds(1);
    EXPECT_GT(svp->HostMoviePosition, at + 0.5);

    // Five seconds after its last report, the member is heard again (Cal:
    // Ben's 10 s are his share of waits for the minute).
    h.StepSeconds(1);
    // About 6 s have passed since Cal's first report. His 4 s and these 2 s make 6 s, still within
    // the 10 s a member may use in a minute, so the whole request is granted.
    svp->ClientLagCallback(cal, 2);
    EXPECT_FLOAT_EQ(svp->ClientLagAmount, 2.0f);
}

}  // namespace
