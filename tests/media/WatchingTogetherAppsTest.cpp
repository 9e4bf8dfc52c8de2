// Three signed-in apps on a relay on loopback watch one movie: Ada hosts,
// Ben and Cal join her session. Each has the same screen under its
// experience (a scene video player with the local player) and the test
// movie in its own Downloads folder; each one's movie feed lists it from
// the backend stand-in's feed. Guests follow Ada's frame, make her wait
// when they fall behind, seek when far off, join late at her position plus
// the allowance, and reload when her screening id changes.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "backend/Features.h"
#include "experiences/Experience.h"
#include "media/MovieStreams.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "net/objects/NetAutoObject.h"
#include "net/sessions/NetSessions.h"
#include "net/sessions/SessionConnector.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "standin/StandInMovies.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::StandInMovies;

namespace {

// Runs whole screenings with one host and two guests and reads what each app's scene video player
// and log show. The fixture returns from SetUp only when both guests are in the host's session and
// each feed has the movie. A test then adds the screens, has the host call PlayMovie and steps
// frames with Run until a condition holds or a frame limit is reached. Objects are reached inside
// an app's Do, so that a lookup finds that app's own screen. Drift is measured in frame numbers
// read from the picture or in seconds from Position().
constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;
constexpr int kFps = 30;

class WatchingTogetherAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The order matters: the apps must be online first, then each gets its feed and movie file,
    // and only then do Ben and Cal join Ada. The last wait covers the join and the feed together,
    // so no test starts a movie that a guest cannot look up yet.
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Ben");
        c = &AddApp("Cal");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* m : all) {
            m->Do([] {
                auto* features = Engine::GameObject::Create("Features");
                // Keeps the object through a scene load; otherwise the features and the feed would
                // go with the old scene if joining loads another one.
                Engine::Object::DontDestroyOnLoad(features);
                features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
                auto* feed = Engine::GameObject::Create("MovieStreams");
                Engine::Object::DontDestroyOnLoad(feed);
                feed->AddComponent<MovieStreams>()->HandleFeatures();
                // No player component exists in the app yet, so the folder is looked up by hand
                // before its path is used to write the movie.
                ZorvikBuiltinEngineVideoPlayer::FindVideosFolder();
                Engine::VideoTestSource::Options o;
                o.frames = StandInMovies::kTestMovieLength_s * kFps;
                o.frameRate = kFps;
                // One key frame a second: a seek has at most 29 further frames to decode after the
                // nearest key frame before it.
                o.keyFrameInterval = kFps;
                return Engine::VideoTestSource::Write(
                    ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + StandInMovies::kTestMovieName, o);
            });
        }
        for (SessionApp* m : {b, c}) ASSERT_NO_FATAL_FAILURE(JoinAccepted(*m, *a));
        ASSERT_TRUE(Run([&] {
            for (SessionApp* m : {b, c})
                if (!Joined(*m)) return false;
            for (SessionApp* m : all)
                if (!Listed(*m)) return false;
            return true;
        }));
    }

    // True once the app is in Ada's session with a client index and its experience has finished
    // loading. AddScreen depends on the last part, because it parents the screen to the current
    // experience.
    bool Joined(SessionApp& m) {
        return m.Do([&] {
            NetSession* s = m.layer->Session();
            return s && s->info.m_sessionID->Bytes() == a->session && m.layer->MyClientIndex() >= 0 &&
                   !m.library->IsLoading() && Experience::Current() != nullptr;
        });
    }
    // The feed lists the test movie.
    static bool Listed(SessionApp& m) {
        return m.Do([] {
            return MovieStreams::exists() &&
                   MovieStreams::instance()->GetEntryFromUrl(StandInMovies::kTestMovieName) != nullptr;
        });
    }
    // Builds a Screen object with the net object and the scene player, and a child Player with the
    // engine's player and the local one. The two links between the players are set by hand in the
    // same Do, so the screen is complete before frames are stepped again.
    static void AddScreen(SessionApp& m) {
        m.Do([] {
            Engine::GameObject* root = Experience::Current()->gameObject();
            auto* screen = Engine::GameObject::Create("Screen", root->transform());
            screen->AddComponent<NetAutoObject>();
            auto* svp = screen->AddComponent<SceneVideoPlayer>();
            auto* player = Engine::GameObject::Create("Player", screen->transform());
            auto* engine = player->AddComponent<Engine::VideoPlayer>();
            auto* local = player->AddComponent<ZorvikBuiltinEngineVideoPlayer>();
            local->videoPlayer = engine;
            svp->videoPlayerInterface = local;
            return 0;
        });
    }
    // Finds nothing until AddScreen has run in that app, so Pos and every direct use of the result
    // must come after it.
    static SceneVideoPlayer* Svp(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<SceneVideoPlayer>(); });
    }
    static Engine::VideoPlayer* Engine_(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<Engine::VideoPlayer>(); });
    }
    // The frame number the app's screen shows (-1: none).
    static int Shown(SessionApp& m) {
        return m.Do([&] {
            auto* e = Engine_(m);
            if (!e || !e->targetTexture || !e->isPrepared()) return -1;
            // -2 means that a prepared picture carries no readable frame number, which keeps it
            // apart from -1. Both fail the tests' check for 0 or more.
            return Engine::VideoTestSource::ReadFrameNumber(*e->targetTexture).value_or(-2);
        });
    }
    static float Pos(SessionApp& m) {
        return m.Do([&] { return Svp(m)->Position(); });
    }
    // A log line that starts with head.
    static bool Logged(SessionApp& m, const std::string& head) {
        return m.Do([&] {
            // A prefix match: the search may only start at position 0. The time of logging plays
            // no part, so an earlier line counts as well.
            for (const auto& line : m.h.Messages())
                if (line.rfind(head, 0) == 0) return true;
            return false;
        });
    }
    // Steps a fixed number of frames by counting how often the condition is asked. With frames =
    // 120 the 121st call ends the run, inside the limit of 122.
    void RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
    }
    // Only Ada calls PlayMovie; the guests have to learn of the movie through the session. The
    // half second before it lets all three screens run first.
    void StartScreening() {
        for (SessionApp* m : all) AddScreen(*m);
        RunFor(0.5);
        a->Do([&] {
            Svp(*a)->PlayMovie(StandInMovies::kTestMovieName, SceneVideoPlayer::ControlStyle::None);
            return 0;
        });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
    SessionApp* c = nullptr;
};

TEST_F(WatchingTogetherAppsTest, GuestsShowTheHostsFrameWithinTheThresholds) {
    StartScreening();
    ASSERT_TRUE(Run([&] {
        for (SessionApp* m : all)
            if (Pos(*m) < 1) return false;
        return true;
    }, 600));
    for (int check = 0; check < 4; ++check) {
        RunFor(2);
        // No frames are stepped between this reading and the guests', so the difference is drift
        // and not elapsed time. With the host at frame 150 a guest may show anything from 60 to
        // 240.
        const int host = Shown(*a);
        ASSERT_GE(host, 0);
        for (SessionApp* m : {b, c}) {
            const int guest = Shown(*m);
            ASSERT_GE(guest, 0) << m->name;
            EXPECT_LE(std::abs(guest - host), 3 * kFps) << m->name << " at check " << check;
        }
    }
    for (SessionApp* m : {b, c}) {
        EXPECT_TRUE(Logged(*m, "MovieStreams.ShowVideoControls True")) << m->name << " was not given the controls";
        // SetUp waited until each feed listed the movie, so a guest that logs this line failed to
        // recognise a name it should have.
        EXPECT_FALSE(Logged(*m, "SceneVideoPlayer.Update - Host tells us to play movie, we know nothing about! ")) << m->name;
    }
}

TEST_F(WatchingTogetherAppsTest, AGuestHeldFiveSecondsBehindMakesTheHostWait) {
    StartScreening();
    ASSERT_TRUE(Run([&] { return Pos(*a) > 7 && Pos(*b) > 5; }, 900));
    // Ben's player falls 5.5 s behind.
    b->Do([&] {
        // Moves Ben's local player directly, so his scene player finds itself behind without
        // having asked for a seek. Position is in seconds and SeekTo takes milliseconds: with Ada
        // at 7.5 he goes to 2000. Waiting for Ada to pass 7 keeps the target above zero.
        Svp(*b)->videoPlayerInterface->SeekTo(std::int32_t((Pos(*a) - 5.5f) * 1000));
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Logged(*a, "SceneVideoPlayer.ClientLagCallback - "); }, 8 * 60));
    const float held = a->Do([&] { return Svp(*a)->ClientLagAmount; });
    EXPECT_GT(held, 3.0f);
    EXPECT_LE(held, 10.0f);
    ASSERT_TRUE(Run([&] {
        return Logged(*a, "SceneVideoPlayer.isWaiting: Finished waiting for other users, continuing play at ");
    }, 12 * 60));
    // Ada stood still for the gap, so Ben is in step again.
    EXPECT_LE(std::abs(Pos(*a) - Pos(*b)), 3.0f);
}

TEST_F(WatchingTogetherAppsTest, AGuestTwelveSecondsBehindSeeksToTheHostPlusTheGrownAllowance) {
    StartScreening();
    ASSERT_TRUE(Run([&] { return Pos(*a) > 13 && Pos(*c) > 11; }, 1200));
    // Filled in by the listener below; its address is also the key under which the listener is
    // added and removed.
    struct SeekSeen {
        bool seen = false;
        float host = 0;
    };
    SeekSeen seek;
    c->Do([&] {
        Svp(*c)->videoPlayerInterface->SeekTo(std::int32_t((Pos(*a) - 12) * 1000));
        // Added after the test's own seek, so that one is not what it waits for. The host position
        // is copied inside the first Seek event, because it has moved on by the time Run returns.
        Svp(*c)->AddEventListener(&seek, [&](SceneVideoPlayer::EventType e) {
            if (e != SceneVideoPlayer::EventType::Seek || seek.seen) return;
            seek.seen = true;
            seek.host = Svp(*c)->HostMoviePosition;
        });
        return 0;
    });
    ASSERT_TRUE(Run([&] { return seek.seen; }, 6 * 60));
    EXPECT_EQ(c->Do([&] { return Svp(*c)->bufferingAllowance; }), 3.0f);
    // The target is cut to whole seconds after the allowance is added: a host at 14.6 gives 17.6,
    // then 17, so 17000 ms.
    EXPECT_EQ(c->Do([&] { return Svp(*c)->videoPlayerInterface->GetSeekPosition(); }),
              std::int32_t(std::floor(seek.host + 3)) * 1000);
    // The listener refers to locals of this test, so it must be gone before they are.
    c->Do([&] {
        Svp(*c)->RemoveEventListener(&seek);
        return 0;
    });
}

TEST_F(WatchingTogetherAppsTest, ALateJoinerAtSixSecondsStartsTwoSecondsAhead) {
    // StartScreening is not used here because it would give Cal a screen too. He has been in the
    // session since SetUp; what comes late is his screen.
    for (SessionApp* m : {a, b}) AddScreen(*m);
    RunFor(0.5);
    a->Do([&] {
        Svp(*a)->PlayMovie(StandInMovies::kTestMovieName, SceneVideoPlayer::ControlStyle::None);
        return 0;
    });
    ASSERT_TRUE(Run([&] { return Pos(*a) >= 6; }, 900));
    AddScreen(*c);
    float hostAtStart = -1;
    ASSERT_TRUE(Run([&] {
        return c->Do([&] {
            auto* svp = Svp(*c);
            // Keeps the first host position Cal knows together with a movie name. The bound of 5
            // passes over a value from before Ada's real position has reached him.
            if (hostAtStart < 0 && svp->HostMoviePosition > 5 && svp->MovieName()) hostAtStart = svp->HostMoviePosition;
            return svp->IsPlayingMovie() && svp->Position() > 1;
        });
    }, 600));
    EXPECT_GE(hostAtStart, 6.0f);
    EXPECT_LT(hostAtStart, 7.0f);
    // Cal starts at the host's position plus the allowance of 2 s.
    EXPECT_NEAR(Pos(*c), hostAtStart + 2, 0.75);
    EXPECT_GT(Pos(*c), Pos(*a));
}

TEST_F(WatchingTogetherAppsTest, ARestartGivesANewScreeningThatGuestsReload) {
    StartScreening();
    ASSERT_TRUE(Run([&] { return Pos(*a) > 4 && Pos(*b) > 3 && Pos(*c) > 3; }, 900));
    const auto first = a->Do([&] { return Svp(*a)->movieScreeningGuid; });
    EXPECT_EQ(b->Do([&] { return Svp(*b)->movieScreeningGuid; }), first);
    // Cal hears nothing from Ada while she restarts (his messages are lost).
    c->Do([] {
        Engine::Object::FindObjectOfType<NetAutoObject>()->SetEnabled(false);
        return 0;
    });
    a->Do([&] {
        Svp(*a)->PlayMovie(StandInMovies::kTestMovieName, SceneVideoPlayer::ControlStyle::None);
        return 0;
    });
    // Waits for the new id and the host's movie name together, so that Cal starts listening again
    // only when the second screening is under way.
    ASSERT_TRUE(Run([&] { return a->Do([&] { return Svp(*a)->movieScreeningGuid != first && Svp(*a)->Host_movieName; }); }, 300));
    const auto second = a->Do([&] { return Svp(*a)->movieScreeningGuid; });
    c->Do([] {
        Engine::Object::FindObjectOfType<NetAutoObject>()->SetEnabled(true);
        return 0;
    });
    // Cal missed the restart itself, so the changed id is what has to tell him that his movie is
    // out of date.
    ASSERT_TRUE(Run([&] { return Logged(*c, "SceneVideoPlayer.Update - movieScreeningGuid changed"); }, 300));
    // Both guests play the new screening from its start.
    ASSERT_TRUE(Run([&] {
        for (SessionApp* m : {b, c})
            if (m->Do([&] { return Svp(*m)->movieScreeningGuid; }) != second || !m->Do([&] { return Svp(*m)->IsPlayingMovie(); }))
                return false;
        return true;
    }, 600));
    RunFor(1);
    for (SessionApp* m : {b, c}) EXPECT_LT(Pos(*m), 5.0f) << m->name;
}

}  // namespace
