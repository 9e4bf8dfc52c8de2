// Two signed-in apps on a relay on loopback watch one streamed movie in the
// shipped video bowl: Ada hosts and takes the session there, Ben follows.
// Each app's streaming player fetches the movie from the video-service
// stand-in; the scene video player keeps Ben at Ada's position.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "backend/Features.h"
#include "experiences/Experience.h"
#include "foundation/EventHandlers.h"
#include "net/objects/avatar/NetBehaviourAvatar.h"
#include "platform/engine/Transform.h"
#include "experiences/ExperienceLibrary.h"
#include "media/MovieStreams.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikVimeoPlayerMod.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "platform/engine/Application.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/video/VideoTestSource.h"
#include "standin/StandInMovies.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInVideoService.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// Renders a short test movie, serves it from a local video service, and drives two apps in one
// session until both stream it in the bowl. The fixture sets up the service, the feed and the
// feature list before any app exists, then gives each app the same settings and objects and lets
// Ben join Ada. The test loads the bowl and starts the movie through Ada's app alone, so what Ben
// shows has to reach him through the session. Waiting is done by Run, which polls a condition up
// to a limit, and app state is read inside Do.
constexpr int kFps = 30;
constexpr int kLength_s = 30;

// Writes the movie to a temporary file, reads it back into memory and deletes the file. The
// process id in the name keeps test processes running side by side from overwriting each other's
// file.
std::vector<std::uint8_t> Movie() {
    const std::string path = ::testing::TempDir() + "bowl-reel-" + std::to_string(::getpid()) + ".mkv";
    Engine::VideoTestSource::Options o;
    o.frames = kLength_s * kFps;
    o.frameRate = kFps;
    // One key frame for each 30 frames, thus one per second, so a seek lands close to the second
    // asked for. The whole reel is 30 * 30 = 900 frames.
    o.keyFrameInterval = kFps;
    EXPECT_EQ(Engine::VideoTestSource::Write(path, o), "");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

class StreamingTheatreAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The order matters: the service has to be started and hold the video before its link can go
    // into the feed, and the backend documents have to be in place before the base set-up and the
    // apps.
    void SetUp() override {
        service.Start();
        link = service.AddVideo(2468, "Bowl reel", Movie(), 720, kLength_s);
        // The feed lists the service's movie in the bowl.
        const nlohmann::json movie = {{"title", "Bowl reel"}, {"url", link}, {"theatre", MovieStreams::PlayerSceneID},
                                      {"layoutType", "2D"}, {"duration", kLength_s}, {"category", "Test"}};
        backend.SetDocument(ZorvikTest::StandInMovies::kFeedPath,
                            nlohmann::json{{"timestamp", 1}, {"movies", nlohmann::json::array({movie})}}.dump());
        // The theatres are on for every account, as the backend's features document says.
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Ben");
        ASSERT_TRUE(AllOnline());
        // Both apps need the service's address and token, as each one streams for itself. The
        // objects are marked to survive scene loads because the bowl is loaded later, in the test.
        for (SessionApp* m : all) {
            m->Do([&] {
                auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
                device.Set("/settings/vimeoURL", service.URL());
                device.Set("/settings/vimeoToken", service.token());
                auto* features = Engine::GameObject::Create("Features");
                Engine::Object::DontDestroyOnLoad(features);
                // Set directly on the component, and ahead of HandleFeatures and
                // LoadAllExperiences below, which come after it so that they run with the theatres
                // enabled.
                features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
                auto* feed = Engine::GameObject::Create("MovieStreams");
                Engine::Object::DontDestroyOnLoad(feed);
                feed->AddComponent<MovieStreams>()->HandleFeatures();
                Engine::Object::DontDestroyOnLoad(
                    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/MediaModule")));
                // The theatres are on: the bowl is among the places.
                m->library->LoadAllExperiences();
                return 0;
            });
        }
        // A fatal assertion inside a helper only leaves that helper, so the wrapper is what stops
        // the set-up when the join fails.
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] { return Joined(*b) && Listed(*a) && Listed(*b); }));
    }

    // True once the app is in Ada's session, holds a client index of 0 or more and has finished
    // loading a place. A missing session gives false rather than a fault, so it can be polled from
    // the start.
    bool Joined(SessionApp& m) {
        return m.Do([&] {
            NetSession* s = m.layer->Session();
            return s && s->info.m_sessionID->Bytes() == a->session && m.layer->MyClientIndex() >= 0 &&
                   !m.library->IsLoading() && Experience::Current() != nullptr;
        });
    }
    // Looks the movie up by the link AddVideo returned, so it turns true only when the feed has
    // been read and its entry carries that same link.
    bool Listed(SessionApp& m) {
        return m.Do([&] { return MovieStreams::exists() && MovieStreams::instance()->GetEntryFromUrl(link) != nullptr; });
    }
    // A load still under way counts as not there, even if the current experience already has the
    // bowl's ID.
    static bool InBowl(SessionApp& m) {
        return m.Do([&] {
            return !m.library->IsLoading() && m.library->currentExperience &&
                   m.library->currentExperience->experienceID == MovieStreams::PlayerSceneID;
        });
    }
    // Null until the scene holds such a player, so callers check it or wait first.
    static ZorvikVimeoVideoPlayer* Player(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<ZorvikVimeoVideoPlayer>(); });
    }
    static SceneVideoPlayer* Svp(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<SceneVideoPlayer>(); });
    }
    // Seconds into the movie, as the app's streaming player is.
    static double Pos(SessionApp& m) {
        return m.Do([&] {
            auto* p = Player(m);
            // The player counts in milliseconds. With no player the result is -1, which fails each
            // "greater than" wait instead of passing for the start of the movie.
            return p ? p->GetSeekPosition() / 1000.0 : -1.0;
        });
    }

    // Compares only the start of each line: rfind from position 0 can match nowhere else. The tail
    // of a message, such as a position, is therefore free to vary.
    static bool Logged(SessionApp& m, const std::string& head) {
        return m.Do([&] {
            for (const auto& line : m.h.Messages())
                if (line.rfind(head, 0) == 0) return true;
            return false;
        });
    }

    ZorvikTest::StandInVideoService service;
    std::string link;
    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(StreamingTheatreAppsTest, HostAndGuestStreamOneMovieInTheBowlInStep) {
    a->Do([&] { return a->library->Load(MovieStreams::PlayerSceneID); });
    ASSERT_TRUE(Run([&] { return InBowl(*a) && InBowl(*b); }, 3000)) << "Ben did not follow Ada to the bowl";
    ASSERT_TRUE(Run([&] {
        for (SessionApp* m : all)
            if (!m->Do([&] { return Player(*m) && Player(*m)->HandlerAdded; })) return false;
        return true;
    }, 600)) << "the bowl's streaming players did not set up";

    // A world anchor of the player stays where the local avatar sits.
    for (SessionApp* m : all) {
        const bool anchored = m->Do([&] {
            auto* anchor = Engine::GameObject::Create("Anchor");
            // Far from the avatar at first, so finding it within 1e-4 of the avatar shows that the
            // LocalAvatarMoved event moved it.
            anchor->transform()->SetPosition(Engine::Vector3(50, 50, 50));
            Player(*m)->worldAnchorTransform = Engine::Ref<Engine::Transform>(anchor->transform());
            NetBehaviourAvatar::LocalAvatarMoved moved;
            EventHandlers::Send(moved);
            NetBehaviourAvatar* own = NetBehaviourAvatar::localInstance();
            return own && (anchor->transform()->position() - own->transform()->position()).magnitude() < 1e-4f;
        });
        EXPECT_TRUE(anchored) << m->name;
    }

    a->Do([&] {
        Svp(*a)->PlayMovie(link, SceneVideoPlayer::ControlStyle::None);
        return 0;
    });
    // Ben may start up to a second later than Ada. On failure both positions are printed, -1
    // meaning that the app has no player.
    ASSERT_TRUE(Run([&] { return Pos(*a) > 2 && Pos(*b) > 1; }, 2400)) << "Ada " << Pos(*a) << " s, Ben " << Pos(*b) << " s";
    for (int check = 0; check < 3; ++check) {
        int n = 0;
        // Lets time pass: the condition counts its own calls and turns true on the 121st, within
        // the limit of 122.
        Run([&] { return ++n > 2 * kFps * 2; }, 2 * kFps * 2 + 2);
        const double host = Pos(*a), guest = Pos(*b);
        // The bound rises by 2 s a check, to 2, 4 and 6 s, so a movie that stalls after the start
        // fails here.
        EXPECT_GT(host, 2.0 + 2 * check) << "Ada's movie moves on";
        EXPECT_LE(std::abs(guest - host), 3.0) << "at check " << check;
    }
    // Ben's stream falls 5.5 s behind: Ada waits for him, and they go on in step.
    b->Do([&] {
        // With Ada at 10 s this seeks Ben to 4500 ms. The last check expects Ada past 6 s, which
        // keeps the target above 0.5 s.
        Player(*b)->SeekTo(std::int32_t((Pos(*a) - 5.5) * 1000));
        return 0;
    });
    // Both messages are sought in Ada's log, since the host is the one that notices the lag and
    // holds playback.
    ASSERT_TRUE(Run([&] { return Logged(*a, "SceneVideoPlayer.ClientLagCallback - "); }, 8 * 60));
    ASSERT_TRUE(Run([&] {
        return Logged(*a, "SceneVideoPlayer.isWaiting: Finished waiting for other users, continuing play at ");
    }, 12 * 60));
    EXPECT_LE(std::abs(Pos(*a) - Pos(*b)), 3.0);

    // Each fetched the movie from the service and plays it through the bowl's own player.
    EXPECT_GE(service.FileRequests(), 2u);
    for (SessionApp* m : all) {
        EXPECT_TRUE(m->Do([&] { return Player(*m)->IsPlaying(); })) << m->name;
        // A result of 0 means the URL begins with the service's address; no match gives npos and
        // fails.
        EXPECT_EQ(m->Do([&] { return Player(*m)->vimeoPlayer->fileUrl.rfind(service.URL(), 0); }), 0u) << m->name;
    }
}

}  // namespace
