// A guest's seek on the scene video player: Ada hosts a screening, Ben is in
// her session with the same screen. Ben's seek moves his own player only;
// the host position he reads, and Ada's, stay the host's, and the host's
// later positions are what Ben follows.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "backend/Features.h"
#include "experiences/Experience.h"
#include "media/MovieStreams.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "net/objects/NetAutoObject.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/video/VideoPlayer.h"
#include "platform/video/VideoTestSource.h"
#include "standin/StandInMovies.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::StandInMovies;

namespace {

// Also used as the key frame interval, which puts one key frame on each second of the test movie.
constexpr int kFps = 30;

class GuestSeekAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Ben");
        ASSERT_TRUE(AllOnline());
        // Calls such as Experience::Current() go through Do so that they are answered by the app
        // in question and not by the other one.
        for (SessionApp* m : all) {
            m->Do([] {
                auto* features = Engine::GameObject::Create("Features");
                // Joining loads an experience, and objects not marked this way would be destroyed
                // with the old scene.
                Engine::Object::DontDestroyOnLoad(features);
                // The feature is switched on before HandleFeatures runs on the movie feed below,
                // which then finds it enabled.
                features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
                auto* feed = Engine::GameObject::Create("MovieStreams");
                Engine::Object::DontDestroyOnLoad(feed);
                feed->AddComponent<MovieStreams>()->HandleFeatures();
                // The folder has to be looked up before sVideosFolder() is used to build the
                // movie's path.
                ZorvikBuiltinEngineVideoPlayer::FindVideosFolder();
                Engine::VideoTestSource::Options o;
                o.frames = StandInMovies::kTestMovieLength_s * kFps;
                o.frameRate = kFps;
                o.keyFrameInterval = kFps;
                return Engine::VideoTestSource::Write(
                    ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + StandInMovies::kTestMovieName, o);
            });
        }
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        // Ben has arrived when he is in Ada's session, has a client index, and his experience is
        // loaded. The session is tested for null first because he has none until the join gets
        // through.
        ASSERT_TRUE(Run([&] {
            return b->Do([&] {
                NetSession* s = b->layer->Session();
                return s && s->info.m_sessionID->Bytes() == a->session && b->layer->MyClientIndex() >= 0 &&
                       !b->library->IsLoading() && Experience::Current() != nullptr;
            });
        }));
        // Both apps build the same tree under the root of their current experience, and each
        // screen gets a player of its own. That is what lets Ben's seek be told apart from Ada's
        // movie.
        for (SessionApp* m : all)
            m->Do([] {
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
        // The predicate counts its own calls and ends the run on the 31st; the limit of 32 leaves
        // room for that. Both screens are thus in place before Ada starts the movie.
        int n = 0;
        Run([&] { return ++n > 30; }, 32);
        a->Do([&] {
            Svp(*a)->PlayMovie(StandInMovies::kTestMovieName, SceneVideoPlayer::ControlStyle::None);
            return 0;
        });
    }
    static SceneVideoPlayer* Svp(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<SceneVideoPlayer>(); });
    }
    // Svp is called inside Do and uses Do itself, so the call must be able to nest.
    static float HostPosition(SessionApp& m) {
        return m.Do([&] { return Svp(m)->HostMoviePosition; });
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

}  // namespace

TEST_F(GuestSeekAppsTest, AGuestsSeekMovesNoHostPositionAndTheHostsLaterOneWins) {
    // Both must be well into the movie first, or an unchanged position near 0 could pass for a
    // seek that was kept out.
    ASSERT_TRUE(Run([&] { return HostPosition(*a) > 3 && HostPosition(*b) > 3 && Svp(*b)->Position() > 2; }, 900));
    const float adaBefore = HostPosition(*a);
    const float benBefore = HostPosition(*b);
    b->Do([&] {
        Svp(*b)->SeekOffset(30);
        return 0;
    });
    // Read with no frame run since the seek, so no update from Ada can have covered up a change
    // made by Ben.
    EXPECT_FLOAT_EQ(HostPosition(*b), benBefore) << "Ben's copy of the host position is the host's to set";
    int n = 0;
    Run([&] { return ++n > 60; }, 62);
    const float ada = HostPosition(*a);
    // Sixty frames of normal play stay below 5 s, while Ben's offset of 30 would go far beyond it.
    // The next check makes sure the movie did not simply stop.
    EXPECT_LT(ada, adaBefore + 5) << "Ada's screening did not jump";
    EXPECT_GT(ada, adaBefore);
    EXPECT_NEAR(HostPosition(*b), ada, 1.0) << "Ben reads the host's later position";
}
