// What one member can make the scene video player do: a member's lag reports
// hold the host's screening for a bounded total per minute, and a host's
// position, whatever its value, becomes a seek inside the movie. A scripted
// player stands in for the decoder so that positions and seeks are exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "media/MovieStreams.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikVideoPlayerComponent.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "net/sessions/NetSession.h"
#include "net/sessions/NetSessions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "support/RuntimeHarness.h"

namespace {

using Zorvik::SceneVideoPlayer;

// A player whose clock is the frame clock: ready the frame after Load,
// playing advances by the frame's real time unless paused, up to its end.
class ScriptedPlayer : public Zorvik::ZorvikVideoPlayerComponent {
public:
    float length_s = 600;
    double position_s = 0;
    bool loaded = false, playing = false, paused = false;
    std::vector<std::int32_t> seeks;
    std::function<void()> onLoad;

    void SetOnReady(VideoReady callback) override { m_ready = std::move(callback); }
    void SetOnEnd(VideoEnd) override {}
    void SetOnError(VideoError) override {}
    void Load(const std::string&) override {
        loaded = true;
        playing = paused = false;
        position_s = 0;
        m_readyDue = true;
        if (onLoad) onLoad();
    }
    std::int32_t GetSeekPosition() override { return static_cast<std::int32_t>(position_s * 1000); }
    void SeekTo(std::int32_t ms) override {
        seeks.push_back(ms);
        position_s = ms / 1000.0;
    }
    void SeekOffset(double seconds) override { position_s = std::max(0.0, position_s + seconds); }
    void SeekToFrame(std::int64_t) override {}
    void Play() override {
        if (!loaded) return;
        playing = true;
        paused = false;
    }
    void PlayUrl(const std::string&) override {}
    void Pause(bool) override { paused = playing; }
    void Stop() override { playing = paused = false; }
    void UnLoad() override { loaded = playing = paused = false; }
    void SetVolume(float) override {}
    void Activate(bool) override {}
    bool IsPlaying() override { return playing; }
    bool IsBuffering() override { return false; }
    bool IsPaused() override { return paused; }
    bool IsLoading() override { return loaded && !playing; }
    std::string GetMediaType() override { return "local"; }
    double GetBitRate() override { return 0; }
    float GetMediaLength() override { return loaded ? length_s : 0; }

    void Update() override {
        if (m_readyDue) {
            m_readyDue = false;
            if (m_ready) m_ready();
            return;
        }
        if (!playing || paused) return;
        // Held at the end rather than ended, so that a guest's task goes on.
        position_s = std::min<double>(position_s + Engine::Time::unscaledDeltaTime(), length_s);
    }

private:
    VideoReady m_ready;
    bool m_readyDue = false;
};

class SceneVideoPlayerBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&] {
            auto* screen = Engine::GameObject::Create("Screen");
            player = screen->AddComponent<ScriptedPlayer>();
            svp = screen->AddComponent<SceneVideoPlayer>();
            svp->videoPlayerInterface = player;
        });
    }
    // Makes this client a guest of a local session whose host is another member.
    void BecomeGuest() {
        h.Build([&] {
            Engine::GameObject::Create("NetObjects")->AddComponent<Zorvik::NetObjects>();
            auto* feed = Engine::GameObject::Create("MovieStreams")->AddComponent<Zorvik::MovieStreams>();
            Zorvik::MovieStreams::Movies movies;
            Zorvik::MovieEntry entry;
            entry.url = "m.mkv";
            entry.title = "M";
            entry.duration = player->length_s;
            movies.movies.push_back(entry);
            feed->currentMovies = movies;
        });
        Zorvik::NetSession* session = Zorvik::NetSessions::CreateNewLocalSession("exp");
        ASSERT_TRUE(Zorvik::NetObjects::instance()->JoinSession(session, Zorvik::NetObjects::JoinMode::Normal));
        session->info.m_hostClientIndex = Zorvik::NetObjects::instance()->MyClientIndex() + 7;
        ASSERT_FALSE(Zorvik::ExperienceSession::GetIsHost());
    }
    // A guest playing the host's movie a few seconds in.
    void GuestPlaying() {
        ASSERT_NO_FATAL_FAILURE(BecomeGuest());
        svp->Host_movieName = "m.mkv";
        svp->movieScreeningGuid = 99;
        ASSERT_TRUE(h.RunUntil([&] { return player->playing && svp->moviePlayerTask; }, 30));
        h.StepSeconds(3);
        svp->HostMoviePosition = float(player->position_s);
        player->seeks.clear();
    }

    ZorvikTest::RuntimeHarness h;
    ScriptedPlayer* player = nullptr;
    SceneVideoPlayer* svp = nullptr;
};

// Ben asks the host to wait 10 s every frame for two minutes (more often
// and longer than any honest guest asks): the host waits for him 10 s in
// each minute and plays on for the rest, saying once a minute that it does.
TEST_F(SceneVideoPlayerBoundsTest, AMemberFloodingLagReportsHoldsTheHostAtMostItsShareOfEachMinute) {
    Engine::GameObject* ben = nullptr;
    h.Build([&] { ben = Engine::GameObject::Create("Ben"); });
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return player->playing; }, 10));
    const double start = Engine::Time::unscaledTime();
    const double from = player->position_s;
    constexpr double kFlood_s = 119;
    while (Engine::Time::unscaledTime() - start < kFlood_s) {
        svp->ClientLagCallback(ben, 10);
        h.StepFrames(1);
    }
    const double played = player->position_s - from;
    const double elapsed = Engine::Time::unscaledTime() - start;
    // Two minutes begun: Ben held the screening 10 s in each, no more.
    EXPECT_GE(played, elapsed - 2 * SceneVideoPlayer::kMaxLagHoldPerWindow_s - 0.1);
    EXPECT_LE(played, elapsed - 2 * SceneVideoPlayer::kMaxLagHoldPerWindow_s + 0.1);
    EXPECT_EQ(h.LogCount("SceneVideoPlayer.ClientLagCallback - /Ben is lagging by 10.000000"), 2);
    EXPECT_EQ(h.LogCount("SceneVideoPlayer.ClientLagCallback - /Ben has held the screening for 10 s in the last 60 s: "
                         "playing on without it",
                         Engine::LogType::Warning),
              2);
}

// Reports that together stay inside the share are each waited for, and a
// member's share is its own: another member is still waited for.
TEST_F(SceneVideoPlayerBoundsTest, ReportsWithinTheShareAreWaitedForAndEachMemberHasItsOwn) {
    Engine::GameObject* ben = nullptr;
    Engine::GameObject* cal = nullptr;
    h.Build([&] {
        ben = Engine::GameObject::Create("Ben");
        cal = Engine::GameObject::Create("Cal");
    });
    svp->PlayMovie("m.mkv", SceneVideoPlayer::ControlStyle::None);
    ASSERT_TRUE(h.RunUntil([&] { return player->playing; }, 10));
    struct Report {
        Engine::GameObject* who;
        float asked, held;
    };
    // Each 6 s apart (past the one-report-per-check rule).
    const std::vector<Report> reports = {{ben, 4, 4}, {ben, 4, 4}, {ben, 4, 2}, {ben, 4, 0}, {cal, 4, 4}};
    for (const Report& r : reports) {
        svp->ClientIsLagging = false;
        svp->ClientLagAmount = 0;
        svp->ClientLagCallback(r.who, r.asked);
        EXPECT_EQ(svp->ClientIsLagging, r.held > 0) << r.who->name();
        EXPECT_FLOAT_EQ(svp->ClientLagAmount, r.held) << r.who->name();
        h.StepSeconds(6);
    }
    // A minute after his first report, Ben's share is back.
    h.StepSeconds(60 - 6 * 5 + 1);
    svp->ClientLagCallback(ben, 4);
    EXPECT_FLOAT_EQ(svp->ClientLagAmount, 4.0f);
}

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The seek a guest makes of each hostile host position, -1 for none; the
// movie is 600 s long.
struct Hostile {
    float host_s;
    std::int32_t seek_ms;
};

// A late joiner seeks to the host's position plus its allowance.
TEST_F(SceneVideoPlayerBoundsTest, ALateJoinersSeekStaysInsideTheMovieWhateverTheHostSays) {
    ASSERT_NO_FATAL_FAILURE(BecomeGuest());
    const std::vector<Hostile> cases = {
        {3e6f, 600000}, {1e30f, 600000}, {kInf, 600000}, {-1e30f, -1}, {kNaN, -1}, {100, 102000}};
    for (const Hostile& c : cases) {
        svp->Stop();
        svp->PrepareForStart();
        h.StepFrames(2);
        player->seeks.clear();
        // The host's position moves on while this guest loads.
        player->onLoad = [&] { svp->HostMoviePosition = c.host_s; };
        svp->HostMoviePosition = 0;
        svp->Host_movieName = "m.mkv";
        svp->movieScreeningGuid = 99;
        // The task's first step, as the player is ready.
        ASSERT_TRUE(h.RunUntil([&] { return bool(svp->moviePlayerTask); }, 30)) << c.host_s;
        player->onLoad = nullptr;
        if (c.seek_ms < 0) {
            EXPECT_TRUE(player->seeks.empty()) << c.host_s;
        } else {
            EXPECT_EQ(player->seeks, std::vector<std::int32_t>{c.seek_ms}) << c.host_s;
        }
    }
}

// A guest far off seeks to the host's position (whole seconds) plus its
// allowance at its next sync check; one ahead of a paused host steps back
// to the host's position.
TEST_F(SceneVideoPlayerBoundsTest, AFarOffGuestsSeekStaysInsideTheMovieWhateverTheHostSays) {
    ASSERT_NO_FATAL_FAILURE(GuestPlaying());
    const std::vector<Hostile> farOff = {{3e6f, 600000}, {1e30f, 600000}, {kInf, 600000}, {-1e30f, 0},
                                         {-kInf, 0},     {kNaN, -1}};
    for (const Hostile& c : farOff) {
        svp->HostMoviePosition = c.host_s;
        h.StepSeconds(SceneVideoPlayer::CheckSyncDuration + 0.5);
        if (c.seek_ms < 0) {
            EXPECT_TRUE(player->seeks.empty()) << c.host_s;
        } else {
            ASSERT_FALSE(player->seeks.empty()) << c.host_s;
        }
        if (!player->seeks.empty()) {
            EXPECT_EQ(player->seeks.front(), c.seek_ms) << c.host_s;
        }
        // Back in step for the next case; the next check is 5 s away.
        player->position_s = 50;
        svp->HostMoviePosition = 50;
        svp->ResetWaiting();
        h.StepFrames(1);
        player->seeks.clear();
    }

    svp->hostIsPaused = true;
    for (const Hostile& c : std::vector<Hostile>{{-1e30f, 0}, {-kInf, 0}, {kNaN, -1}}) {
        svp->HostMoviePosition = c.host_s;
        h.StepFrames(2);
        if (c.seek_ms < 0) {
            EXPECT_TRUE(player->seeks.empty()) << c.host_s;
        } else {
            ASSERT_FALSE(player->seeks.empty()) << c.host_s;
        }
        if (!player->seeks.empty()) {
            EXPECT_EQ(player->seeks.front(), c.seek_ms) << c.host_s;
        }
        player->seeks.clear();
    }
}

// Without a known length, a seek is held to a day.
TEST_F(SceneVideoPlayerBoundsTest, WithoutAKnownLengthASeekIsHeldToADay) {
    player->length_s = 0;
    EXPECT_EQ(svp->SeekTargetMs(1e30), std::int32_t(SceneVideoPlayer::kMaxPosition_s * 1000));
    EXPECT_EQ(svp->SeekTargetMs(3e6), std::int32_t(SceneVideoPlayer::kMaxPosition_s * 1000));
    EXPECT_EQ(svp->SeekTargetMs(12.5), 12500);
}

}  // namespace
