// Two signed-in apps on a relay on loopback: Ada hosts, Ben joins. Each shows
// the shipped playback controls and a movie's content info. Only the host
// gets Play and the playback buttons; when Ada hands the session to Ben, his
// content info offers Play and his controls give him the buttons.

#include <gtest/gtest.h>

#include <string>

#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_2DControls.h"
#include "media/MovieUI_ContentInfo.h"
#include "media/SceneVideoPlayer.h"
#include "net/objects/NetObjects.h"
#include "net/sessions/ExperienceSession.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "support/SessionApp.h"
#include "ui/bubbles/BubbleNode2.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// Each app has its own state, so code that touches an app's objects runs through that app's Do.
// The helpers below read values inside Do and hand plain results back to the test.
class MovieScreensHostAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Ben");
        ASSERT_TRUE(AllOnline());
        // A fatal assertion inside a helper only leaves that helper, so this wrapper is what stops
        // SetUp when joining fails.
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        // Waits until both apps agree: each is a member, each names Ada as host, and GetIsHost is
        // true for Ada and false for Ben. Checking one side alone could let the test begin while
        // the other still holds an older view.
        ASSERT_TRUE(Run([&] {
            return Member(*a) && Member(*b) && HostIs(*a, *a) && HostIs(*b, *a) &&
                   a->Do([] { return ExperienceSession::GetIsHost(); }) &&
                   !b->Do([] { return ExperienceSession::GetIsHost(); });
        }));
        RunFor(1.0);
        for (SessionApp* m : all) {
            m->Do([] {
                // The feed is reached through instance(), so one is created only where the app
                // does not have it already.
                if (!MovieStreams::exists()) {
                    auto* feedObject = Engine::GameObject::Create("MovieStreams");
                    Engine::Object::DontDestroyOnLoad(feedObject);
                    feedObject->AddComponent<MovieStreams>();
                }
                MovieStreams* feed = MovieStreams::instance();
                auto* screen = Engine::GameObject::Create("Screen");
                Engine::Object::DontDestroyOnLoad(screen);
                auto* player = screen->AddComponent<SceneVideoPlayer>();
                Engine::GameObject* panel =
                    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("PlaybackControls"));
                Engine::Object::DontDestroyOnLoad(panel);
                auto* controls = panel->GetComponentInChildren<MovieUI_2DControls>(true);
                // The player is assigned before Init, so that Init finds it in place.
                controls->Player = Engine::Ref<SceneVideoPlayer>(player);
                controls->Init();
                MovieEntry entry;
                entry.title = "Movie";
                entry.url = "https://videos.example/1";
                entry.duration = 60;
                auto* holder = Engine::GameObject::Create("Menus");
                Engine::Object::DontDestroyOnLoad(holder);
                feed->AddContentInfoScreen(holder->transform());
                feed->ShowContentInfoScreen(true, &entry);
                return 0;
            });
        }
        RunFor(0.5);
        // The player has started: the streaming player enables the buttons.
        for (SessionApp* m : all)
            m->Do([] {
                // This runs on both apps, so a guest without buttons cannot be explained by
                // controls that were never enabled.
                Engine::Object::FindObjectOfType<MovieUI_2DControls>()->EnableControls();
                return 0;
            });
    }
    // Having a session is not enough: the app also needs a client index of zero or more, a library
    // that has finished loading and a current experience.
    static bool Member(SessionApp& m) {
        return m.Do([&] {
            return m.layer->Session() != nullptr && m.layer->MyClientIndex() >= 0 && !m.library->IsLoading() &&
                   Experience::Current() != nullptr;
        });
    }
    // Asks the host's app for its own client index, then compares it with the host index in the
    // other app's session. The two reads are separate Do calls because they belong to different
    // apps. Without an active session the answer is false.
    static bool HostIs(SessionApp& m, SessionApp& host) {
        const std::int32_t index = host.Do([&] { return host.layer->MyClientIndex(); });
        return m.Do([&] {
            const NetSession* s = NetObjects::ActiveSession();
            return s && s->info.m_hostClientIndex == index;
        });
    }
    // A snapshot of plain values taken inside the app, so the expectations can run afterwards
    // without touching its objects.
    struct Seen {
        bool play = false;         // the content info's Play
        bool buttons = false;      // the playback buttons
        bool guestPanel = false;   // the guest's background
        bool backActive = false;   // the host's skip back acts
    };
    static Seen Look(SessionApp& m) {
        return m.Do([] {
            Seen s;
            MovieStreams* feed = MovieStreams::instance();
            // Another menu may hide the screen; Play is judged as it would show.
            s.play = feed->contentInfo && feed->contentInfo->OptionPlay->gameObject()->activeSelf();
            auto* controls = Engine::Object::FindObjectOfType<MovieUI_2DControls>();
            // This asks for the whole parent chain to be active, unlike Play above, which is
            // judged by its own flag only.
            s.buttons = controls->controlsGroup->activeInHierarchy();
            s.guestPanel = controls->BGforGuest->activeSelf();
            s.backActive = controls->Button_Rew->selectable;
            return s;
        });
    }
    // Turns seconds into whole frames, rounding down, and runs them by counting calls of the
    // condition. If the division gave 30, the condition would fail 30 times and hold on call 31,
    // inside the limit of 32.
    void RunFor(double seconds) {
        int n = 0;
        const int frames = static_cast<int>(seconds / ZorvikTest::RuntimeHarness::kFrame);
        Run([&] { return ++n > frames; }, frames + 2);
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(MovieScreensHostAppsTest, OnlyTheHostGetsPlayAndTheButtonsAndANewHostGetsThem) {
    const Seen ada = Look(*a);
    EXPECT_TRUE(ada.play);
    EXPECT_TRUE(ada.buttons);
    EXPECT_FALSE(ada.guestPanel);
    const Seen ben = Look(*b);
    EXPECT_FALSE(ben.play);
    EXPECT_FALSE(ben.buttons);
    EXPECT_TRUE(ben.guestPanel);

    // The handover is made in Ada's app, the current host, and names Ben by his id. An ASSERT in
    // this lambda leaves only the lambda; if it fails, the wait that follows is what ends the
    // test.
    a->Do([&] {
        NetSession* s = NetObjects::ActiveSession();
        ASSERT_NE(s, nullptr);
        s->MakeHost(SessionApp::Id(*b));
    });
    // Waits on Ben's own view of the session, because his panel and content info are what the test
    // looks at next.
    ASSERT_TRUE(Run([&] { return HostIs(*b, *b); }));
    // The movie screen control tells the panel once the host has changed.
    b->Do([] {
        Engine::Object::FindObjectOfType<MovieUI_2DControls>()->HandleHostChange();
        return 0;
    });
    // Gives Ben's app some frames to apply the change before the second snapshot.
    RunFor(0.2);
    const Seen benNow = Look(*b);
    EXPECT_TRUE(benNow.play) << "the content info offers the new host Play";
    EXPECT_TRUE(benNow.buttons);
    EXPECT_FALSE(benNow.guestPanel);
    EXPECT_TRUE(benNow.backActive) << "the new host's buttons follow the player";
}

}  // namespace
