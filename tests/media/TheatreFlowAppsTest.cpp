// The theatre flow in the shipped video bowl, in signed-in apps on a relay
// on loopback with the video-service stand-in: the screens built after each
// load and torn down before the next, the disclaimer answered by pressing
// it, the "Browse Videos" button offered at the end.

#include <gtest/gtest.h>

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
#include "foundation/LocalString.h"
#include "foundation/LocalizedStrings.h"
#include "experiences/ExperienceLibrary.h"
#include "media/MovieButton.h"
#include "media/MovieFlow.h"
#include "media/MovieStreams.h"
#include "media/MovieUI_2DControls.h"
#include "media/MovieUI_ContentInfo.h"
#include "media/MovieUI_Menu.h"
#include "media/SceneVideoPlayer.h"
#include "media/ZorvikVimeoVideoPlayer.h"
#include "net/sessions/NetSession.h"
#include "net/transport/NetMultiMessageStream.h"
#include "net/transport/NetValue.h"
#include "platform/video/VideoTestSource.h"
#include "ui/bubbles/BubbleNode2.h"
#include "media/TheatreControl.h"
#include "platform/engine/DeviceDescription.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "standin/StandInMovies.h"
#include "standin/StandInProfiles.h"
#include "standin/StandInVideoService.h"
#include "support/DialogAnswers.h"
#include "support/RealityScript.h"
#include "support/SelectByLabel.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;

namespace {

// Drives one or two apps through the theatre scene and checks what each shows, plays and logs. The
// fixture registers a generated movie with the video service and puts its link in the feed before
// the base SetUp runs; AddTheatreGoer then gives an app the settings, feature, feed and media
// module used here. A test loads the scene, answers the disclaimer, waits for the flow's End
// message and then picks, plays or stops a movie. Helpers that wait use ASSERT, which returns from
// the helper alone, so tests call them inside ASSERT_NO_FATAL_FAILURE.
constexpr int kFps = 30;
constexpr int kLength_s = 40;
constexpr const char* kTitle = "Bowl reel";

// Writes the reel to a temporary file, reads it back whole and deletes it. At 30 frames a second,
// 40 s make 1200 frames with a key frame every 30, so one per second.
std::vector<std::uint8_t> Movie() {
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's reel.
    const std::string path = ::testing::TempDir() + "flow-reel-" + std::to_string(::getpid()) + ".mkv";
    Engine::VideoTestSource::Options o;
    o.frames = kLength_s * kFps;
    o.frameRate = kFps;
    o.keyFrameInterval = kFps;
    // EXPECT, not ASSERT: the ASSERT macros return without a value and cannot be used in a
    // function that returns the bytes.
    EXPECT_EQ(Engine::VideoTestSource::Write(path, o), "");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(path);
    return bytes;
}

// The screens a theatre visit builds, by the names they are given.
const char* const kScreens[] = {"MoviePlayerControls", "Video_ErrorPopup", "MovieLoadingScreen",
                                "MovieContentPreview(Instance)", "VideoMenuGrid"};

// Holds the video service and the reel's link for one test. The apps themselves come from the base
// class, through AddApp.
class TheatreFlowAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The order matters: the link from AddVideo goes into the feed document, and feed and default
    // features are set on the backend before the base SetUp runs.
    void SetUp() override {
        service.Start();
        link = service.AddVideo(2468, kTitle, Movie(), 720, kLength_s);
        // The feed says 30 s while the service holds a 40 s reel. The difference lets a test tell
        // which of the two lengths the controls display.
        const nlohmann::json movie = {{"title", kTitle}, {"url", link},
                                      {"theatre", MovieStreams::PlayerSceneID}, {"layoutType", "2D"},
                                      {"duration", 30}, {"category", "Test"}};
        backend.SetDocument(ZorvikTest::StandInMovies::kFeedPath,
                            nlohmann::json{{"timestamp", 1}, {"movies", nlohmann::json::array({movie})}}.dump());
        backend.Area<ZorvikTest::StandInProfiles>().SetDefaultFeatures(R"({"features":["VideoTheatres20190814"]})");
        SessionAppsTest::SetUp();
    }

    // Adds an app whose profile has onboarding and permissions completed, then builds in it what
    // the theatre needs. The experiences are loaded last, once settings, features, reality, feed
    // and media module are in place.
    SessionApp& AddTheatreGoer(const char* name) {
        ZorvikTest::SessionAppOptions o;
        o.profile = {{"completed", {{"onboarding", true}, {"permissions", true}}}};
        SessionApp& m = AddApp(name, std::move(o));
        m.Do([&] {
            auto& device = Engine::Runtime::Get().Service<Engine::DeviceDescription>();
            // The service's address and token go into the device settings before the media module
            // is instantiated below.
            device.Set("/settings/vimeoURL", service.URL());
            device.Set("/settings/vimeoToken", service.token());
            auto* features = Engine::GameObject::Create("Features");
            // The object has to survive scene loads, since each visit loads the theatre and may
            // load another scene after it. The feed and the media module are kept for the same
            // reason.
            Engine::Object::DontDestroyOnLoad(features);
            // The Features component exists with the theatre feature enabled before the feed's
            // HandleFeatures is called further down.
            features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
            ZorvikTest::AddDialogHost();
            // The user has chosen the virtual reality, as the boot's switch records it.
            ZorvikTest::SetCurrentReality(ZorvikDynamicReality::Reality::Virtual);
            Engine::Runtime::Get().Service<ZorvikDynamicReality::Statics>().m_reality_setup = true;
            auto* feed = Engine::GameObject::Create("MovieStreams");
            Engine::Object::DontDestroyOnLoad(feed);
            feed->AddComponent<MovieStreams>()->HandleFeatures();
            Engine::Object::DontDestroyOnLoad(
                Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/MediaModule")));
            m.library->LoadAllExperiences();
            return 0;
        });
        return m;
    }

    // True once the load is over and the named experience is the current one. The pointer is
    // tested before its id is read, so an app with no current experience gives false.
    static bool In(SessionApp& m, const std::string& id) {
        return m.Do([&] {
            return !m.library->IsLoading() && m.library->currentExperience &&
                   m.library->currentExperience->experienceID == id;
        });
    }
    // Looks at the log as a whole, so a message from an earlier visit also satisfies it. It suits
    // messages expected once in a test; repeated visits compare Count instead.
    static bool Logged(SessionApp& m, const std::string& text) {
        return m.Do([&] { return m.h.LogCount(text) > 0; });
    }
    static int Count(SessionApp& m, const std::string& text) {
        return m.Do([&] { return m.h.LogCount(text); });
    }
    // Counts the names in kScreens for which an object still exists, so the result runs from 0 to
    // 5 and two objects of one name count once. Inactive objects are included because the controls
    // panel is built hidden, and a plain search for active objects could miss a leftover.
    static int ScreensLeft(SessionApp& m) {
        return m.Do([&] {
            int n = 0;
            for (const char* name : kScreens)
                if (Engine::GameObject::FindIncludingInactive(name)) ++n;
            return n;
        });
    }

    // Ada's first visit: the disclaimer asked and answered.
    void AnswerDisclaimer(SessionApp& m) {
        // The dialog appears some time after the scene has loaded, so its arrival is awaited
        // before the press. The app's name in the message tells which visitor was left without
        // one.
        ASSERT_TRUE(Run([&] { return m.Do([] { return ZorvikTest::LastDialog() != nullptr; }); }, 1200)) << m.name;
        ASSERT_TRUE(m.Do([] { return ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::OK); })) << m.name;
    }
    // Gives the play position in seconds, from a seek position in milliseconds: 2500 becomes 2.5.
    // Without a player it gives -1, so waiting for a position above 1 also waits for the player to
    // exist.
    static double Pos(SessionApp& m) {
        return m.Do([] {
            auto* p = Engine::Object::FindObjectOfType<ZorvikVimeoVideoPlayer>();
            return p ? p->GetSeekPosition() / 1000.0 : -1.0;
        });
    }
    // Gives null while no controls panel is built, which callers have to check. The feed itself
    // must exist, as it does after AddTheatreGoer.
    static MovieUI_2DControls* Panel(SessionApp& m) {
        return m.Do([] { return MovieStreams::instance()->playerControls.get(); });
    }
    // The panel is up and offers the host's buttons.
    static bool HostButtons(SessionApp& m) {
        return m.Do([&] {
            MovieUI_2DControls* p = Panel(m);
            // A guest's panel can be up as well, so the panel being active is not enough: the
            // group that holds the host's controls must be switched on too.
            return p && p->gameObject()->activeInHierarchy() && p->controlsGroup && p->controlsGroup->activeSelf();
        });
    }

    // A lone visitor enters the theatre, answers its disclaimer and waits for
    // the flow to settle.
    void EnterAlone(SessionApp& m) {
        // Suits an app's first visit only: it expects a disclaimer, which is asked on the first
        // visit of a run, and its wait for the End message would be met at once by an earlier
        // visit's line.
        m.Do([&] { return m.library->Load(MovieStreams::PlayerSceneID); });
        ASSERT_TRUE(Run([&] { return In(m, MovieStreams::PlayerSceneID); }));
        ASSERT_NO_FATAL_FAILURE(AnswerDisclaimer(m));
        ASSERT_TRUE(Run([&] { return Logged(m, "MovieFlow.RunMoviePlayerScene End"); }, 1200));
    }
    // The host opens the grid (the button's action) and picks the movie: its
    // info panel shows.
    void Pick(SessionApp& m) {
        m.Do([] {
            MovieStreams::instance()->ShowMovieGrid();
            return 0;
        });
        // The menu is used right after this, so the grid has to be up before the title is looked
        // up in it.
        ASSERT_TRUE(Run([&] { return m.Do([] { return MovieStreams::instance()->UIActive(); }); }, 600));
        ASSERT_TRUE(m.Do([] {
            MovieUI_Menu* menu = MovieUI_Menu::instance();
            // The node is found by the title given to the feed. If the grid does not offer the
            // movie, the lambda returns false and the assertion fails instead of a null node being
            // picked.
            BubbleNode2* node = menu->GetNodeFromTitle(kTitle);
            if (!node) return false;
            menu->OnPicked(kTitle, node);
            return true;
        }));
        // Picking a movie does not start it; it leads to the info panel, from which a test either
        // plays or closes.
        ASSERT_TRUE(Run([&] { return m.Do([] { return MovieStreams::instance()->IsContentInfoShowing(); }); }, 600));
    }
    // ... and presses Play.
    void PickAndPlay(SessionApp& m) {
        ASSERT_NO_FATAL_FAILURE(Pick(m));
        ASSERT_TRUE(m.Do([] {
            MovieUI_ContentInfo* info = MovieStreams::instance()->contentInfo.get();
            // Calling OnPlayClicked directly would work on a hidden button too, so the button must
            // first be present and switched on. That makes the helper a check that Play is
            // offered, as well as the way to press it.
            if (!info || !info->OptionPlay || !info->OptionPlay->gameObject()->activeSelf()) return false;
            info->OnPlayClicked();
            return true;
        })) << "the host's info panel offers Play";
    }
    // What the theatre's screens show now.
    struct Shown {
        bool loading = false;     // the loading screen
        bool panel = false;       // the playback controls
        bool buttonsLive = false; // their buttons enabled
        std::string total;        // their total time
        bool menuButton = false;  // "Browse Videos"
        bool readying = false;    // the player's ready protocol runs
    };
    // Reads all the fields in one call, so a test can compare loading screen, panel and button as
    // they stood together. A missing object leaves its field at the default of false or an empty
    // text.
    static Shown Screens(SessionApp& m) {
        return m.Do([] {
            Shown s;
            const MovieStreams* feed = MovieStreams::instance();
            s.loading = feed->loadingScreenObject && feed->loadingScreenObject->activeSelf();
            if (MovieUI_2DControls* p = feed->playerControls.get()) {
                s.panel = p->gameObject()->activeInHierarchy();
                s.buttonsLive = p->buttonsActive;
                if (p->totalTimeText) s.total = p->totalTimeText->text;
            }
            // Existence is asked first, so instance() is not called when there is no button.
            s.menuButton = MovieButton::exists() && MovieButton::instance()->enabled();
            auto* player = Engine::Object::FindObjectOfType<ZorvikVimeoVideoPlayer>();
            // The task handle serves as a yes or no: it is set while the ready protocol runs.
            // Tests use it to catch the moment between the start of a load and the picture.
            s.readying = player && player->SignalReadyTask;
            return s;
        });
    }

    ZorvikTest::StandInVideoService service;
    // The reel's address at the video service. The feed's movie carries it, and the late-guest
    // test hands it straight to the player.
    std::string link;
};

TEST_F(TheatreFlowAppsTest, ATheatreLoadsAndUnloadsTenTimesLeavingNoScreenTaskOrTexture) {
    SessionApp& a = AddTheatreGoer("Ada");
    ASSERT_TRUE(AllOnline());
    // -1 stands for no baseline yet; the second visit sets it.
    long textures = -1;
    for (int visit = 1; visit <= 10; ++visit) {
        a.Do([&] { return a.library->Load(MovieStreams::PlayerSceneID); });
        ASSERT_TRUE(Run([&] { return In(a, MovieStreams::PlayerSceneID); })) << "visit " << visit;
        if (visit == 1) {
            // The first visit of the run asks for the disclaimer; Ada presses OK.
            ASSERT_TRUE(Run([&] { return a.Do([] { return ZorvikTest::LastDialog() != nullptr; }); }, 1200));
            a.Do([] { return ZorvikTest::PressDialog(ZorvikTest::LastDialog(), DialogButtons::OK); });
        }
        // The log keeps the lines of earlier visits, so the count has to reach the visit's own
        // number. On visit 3 a plain check for the message would pass at once on the lines of
        // visits 1 and 2.
        ASSERT_TRUE(Run([&] { return Count(a, "MovieFlow.RunMoviePlayerScene End") == visit; }, 1200))
            << "visit " << visit;
        EXPECT_TRUE(a.Do([] { return MovieStreams::instance()->playerControls && 
                                     !MovieStreams::instance()->playerControlsObject->activeSelf(); }))
            << "the controls panel is built, hidden, on visit " << visit;
        // The subscription has to be there during the visit and gone after it; the counterpart
        // below checks the second half.
        EXPECT_TRUE(a.Do([] { return Engine::Object::FindObjectOfType<MovieFlow>()->hostChangeSubscribed(); }));

        // Loading the lounge is what makes the theatre tear its screens down. Everything checked
        // below is about what remains after that.
        a.Do([&] { return a.library->Load("Lounge"); });
        ASSERT_TRUE(Run([&] { return In(a, "Lounge"); })) << "visit " << visit;
        a.h.StepFrames(2);
        EXPECT_EQ(ScreensLeft(a), 0) << "after visit " << visit;
        EXPECT_TRUE(a.Do([] {
            // The feed object outlives the scene, so its references to the theatre's objects have
            // to be cleared by the teardown, and its leaving flag has to be down again for the
            // next visit.
            const MovieStreams* feed = MovieStreams::instance();
            return !feed->playerControls && !feed->playerControlsObject && !feed->videoPlayer && feed->leavingScene == false;
        })) << "after visit " << visit;
        // The flow object is still found in the lounge, so it outlives the theatre too. A
        // subscription left behind would therefore stay and be joined by another on the next
        // visit.
        EXPECT_FALSE(a.Do([] { return Engine::Object::FindObjectOfType<MovieFlow>()->hostChangeSubscribed(); }));
        const long now = a.Do([] { return Engine::Texture::LiveInstances(); });
        // The baseline is taken after the second visit, so whatever the first two visits load once
        // and keep is not counted as a leak.
        if (visit == 2) textures = now;
        if (visit > 2) {
            // Fewer textures than the baseline are fine, more are not: with a baseline of 50, a
            // count of 51 after visit 7 fails.
            EXPECT_LE(now, textures) << "textures after visit " << visit;
        }
    }
    // Each of the ten visits logs this start message once. The End message begins with the same
    // words and was logged ten times as well, so 10 holds only if the count leaves those lines
    // out.
    EXPECT_EQ(Count(a, "MovieFlow.RunMoviePlayerScene"), 10);
    EXPECT_EQ(Count(a, "MovieStreams.PrepareToLeaveScene"), 10);
    EXPECT_EQ(Count(a, "MovieStreams.ShowMovieMenuButton()"), 10);
}

TEST_F(TheatreFlowAppsTest, TheHostPicksAndPlaysAMovieTheGuestFollowsWithoutHostButtonsAndANewHostGetsThem) {
    SessionApp& a = AddTheatreGoer("Ada");
    SessionApp& b = AddTheatreGoer("Ben");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(JoinAccepted(b, a));
    // Ada alone asks for the scene. Ben has joined her session, and the wait that follows requires
    // him to arrive without a load of his own.
    a.Do([&] { return a.library->Load(MovieStreams::PlayerSceneID); });
    ASSERT_TRUE(Run([&] { return In(a, MovieStreams::PlayerSceneID) && In(b, MovieStreams::PlayerSceneID); }));
    // The disclaimer belongs to each visitor, not to the session, so both apps have to answer
    // before either flow is expected to end.
    for (SessionApp* m : {&a, &b}) ASSERT_NO_FATAL_FAILURE(AnswerDisclaimer(*m));
    ASSERT_TRUE(Run([&] { return Logged(a, "MovieFlow.RunMoviePlayerScene End") && Logged(b, "MovieFlow.RunMoviePlayerScene End"); }, 1200));

    ASSERT_NO_FATAL_FAILURE(PickAndPlay(a));
    // Ben is allowed to lag: he needs to be past 1 s when Ada is past 2 s. Positions this far in
    // show that both are really playing.
    ASSERT_TRUE(Run([&] { return Pos(a) > 2 && Pos(b) > 1; }, 2400)) << "Ada " << Pos(a) << " s, Ben " << Pos(b) << " s";
    EXPECT_FALSE(a.Do([] { return MovieStreams::instance()->UIActive(); })) << "the grid and info closed";
    EXPECT_TRUE(HostButtons(a));
    ASSERT_TRUE(Run([&] { return b.Do([&] { return Panel(b) && Panel(b)->gameObject()->activeInHierarchy(); }); }, 600));
    EXPECT_FALSE(HostButtons(b)) << "Ben's panel has no host buttons";
    EXPECT_TRUE(b.Do([&] { return Panel(b)->BGforGuest && Panel(b)->BGforGuest->activeSelf(); }));

    // Ben's panel shows a reason; Ada hands the session to Ben.
    b.Do([] {
        // Ben is still a guest here. The reason is set by hand so that the host change has
        // something to clear.
        MovieStreams::instance()->EnableBufferDisplay(MovieUI_2DControls::StatusReason::HostBuffering);
        return 0;
    });
    // Makes sure the reason was recorded; otherwise the later check for 0 would pass without the
    // host change having done anything.
    EXPECT_NE(b.Do([&] { return Panel(b)->CurrentStatusReasons; }), 0u);
    a.Do([&] {
        NetSession* s = a.layer->Session();
        NetSession::ChangeHostMsg msg;
        // The message names the new host by client id, taken from the session member at Ben's
        // index.
        msg.newHost = s->GetMemberByIndex(Index(b))->m_clientID;
        s->MemberComms()->Send(NetValue(msg));
        return 0;
    });
    // Ben's panel is checked after his own app has logged the change, since the message has to
    // travel from Ada's app to his.
    ASSERT_TRUE(Run([&] { return Logged(b, "MovieStreams.HandleOnHostChanged"); }, 600));
    EXPECT_EQ(b.Do([&] { return Panel(b)->CurrentStatusReasons; }), 0u) << "the host change clears every reason";
    EXPECT_TRUE(HostButtons(b)) << "the new host gets the buttons";
}

// The host finds the info panel's buttons by what they say, as every other
// bubble of the theatre: Play starts her movie, and Close on a second look
// takes the panel away without playing.
TEST_F(TheatreFlowAppsTest, TheInfoPanelsPlayAndCloseAreFoundByTheirLabelsAndDoWhatTheySay) {
    SessionApp& a = AddTheatreGoer("Ada");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(EnterAlone(a));

    // The label is looked up in the localized strings instead of being written out, so the test
    // follows the text the app uses.
    const std::string close = a.Do([] { return LocalString::Get(LocalizedStrings::Menu_Close).value_or(std::string()); });
    // Reads the pointer afresh at each call, because the panel is opened twice in this test.
    const auto info = [&] { return a.Do([] { return MovieStreams::instance()->contentInfo.get(); }); };
    // Lists the labels on screen for the failure messages. Google Test evaluates what is streamed
    // after an assertion only when it fails, so the list shows the state at that moment.
    const auto shown = [&] {
        return a.Do([] {
            std::string all;
            for (const auto& [label, bubble] : ZorvikTest::ShownBubbleLabels()) all += "[" + label + "]";
            return all;
        });
    };

    ASSERT_NO_FATAL_FAILURE(Pick(a));
    ASSERT_TRUE(Run([&] { return a.Do([&] { return ZorvikTest::LabelledBubble(close) != nullptr; }); }, 600)) << shown();
    // The label must lead to the panel's own Close button, not to some other bubble that carries
    // the same word.
    EXPECT_EQ(a.Do([&] { return ZorvikTest::LabelledBubble(close); }), info()->OptionClose.get()) << shown();
    ASSERT_TRUE(a.Do([&] { return ZorvikTest::SelectLabelled(close); })) << shown();
    ASSERT_TRUE(Run([&] { return !a.Do([] { return MovieStreams::instance()->IsContentInfoShowing(); }); }, 600));
    // Without a player the position is -1, which passes as well; what matters is that no movie has
    // got under way.
    EXPECT_LT(Pos(a), 0.5) << "Close plays nothing";

    // The second look goes through the grid again, which also shows that Close left the theatre
    // usable.
    ASSERT_NO_FATAL_FAILURE(Pick(a));
    ASSERT_TRUE(Run([&] {
        return a.Do([] { return ZorvikTest::LabelledBubble(MovieUI_ContentInfo::kPlayLabel) != nullptr; });
    }, 600)) << shown();
    EXPECT_EQ(a.Do([] { return ZorvikTest::LabelledBubble(MovieUI_ContentInfo::kPlayLabel); }), info()->OptionPlay.get());
    ASSERT_TRUE(a.Do([] { return ZorvikTest::SelectLabelled(MovieUI_ContentInfo::kPlayLabel); })) << shown();
    ASSERT_TRUE(Run([&] { return Pos(a) > 1; }, 2400)) << "Ada at " << Pos(a) << " s";
}

TEST_F(TheatreFlowAppsTest, TheLoadingScreenCoversEachLoadTheControlsStartWithThePictureAndAStopOrErrorBringsBackTheButton) {
    SessionApp& a = AddTheatreGoer("Ada");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(EnterAlone(a));
    // The starting point for the checks below: the button is there before a movie is picked, so
    // its absence during the load is a change.
    ASSERT_TRUE(Screens(a).menuButton);

    // Loading: the loading screen is up and the button away until the picture comes.
    ASSERT_NO_FATAL_FAILURE(PickAndPlay(a));
    // The snapshot has to be taken while the player is getting ready. Later the picture would be
    // up and the loading screen gone.
    ASSERT_TRUE(Run([&] { return Screens(a).readying; }, 600));
    Shown s = Screens(a);
    EXPECT_TRUE(s.loading) << "the loading screen covers the load";
    EXPECT_FALSE(s.menuButton) << "no \"Browse Videos\" while a movie loads";
    EXPECT_FALSE(s.buttonsLive);
    ASSERT_TRUE(Run([&] { return Pos(a) > 1; }, 2400));
    s = Screens(a);
    EXPECT_FALSE(s.loading) << "the picture replaces the loading screen";
    EXPECT_TRUE(s.panel);
    EXPECT_TRUE(s.buttonsLive) << "the controls are enabled once the player starts";
    // The service's length (40 s), not the feed's (30 s).
    EXPECT_EQ(s.total, MovieUI_2DControls::FormatTime(kLength_s));
    EXPECT_FALSE(s.menuButton);

    // The host's Stop: controls away, button back.
    a.Do([] {
        MovieStreams::instance()->playerControls->OnStop();
        return 0;
    });
    ASSERT_TRUE(Run([&] { return a.Do([] { return !MovieStreams::instance()->videoPlayer->IsPlayingMovie(); }); }, 600));
    // The screens are given a second to settle after the player reports the stop, before the
    // snapshot is taken.
    RunFor(1);
    s = Screens(a);
    EXPECT_FALSE(s.loading);
    EXPECT_FALSE(s.panel) << "the controls hide with the stop";
    EXPECT_TRUE(s.menuButton) << "\"Browse Videos\" is back after a stop";

    // A movie the service does not know: the loading screen goes with the error.
    const std::string missing = "https://vimeo.com/97531";
    // The player is called directly, because the grid offers just the feed's movie and the service
    // was given just the video 2468.
    a.Do([&] {
        MovieStreams::instance()->videoPlayer->PlayMovie(missing, SceneVideoPlayer::ControlStyle::Full);
        return 0;
    });
    // The start of the load is awaited before its end. Without this step the wait for the end
    // could pass before the load had begun, and the checks would see the screens from after the
    // stop.
    ASSERT_TRUE(Run([&] { return Screens(a).readying; }, 600));
    EXPECT_TRUE(Screens(a).loading);
    ASSERT_TRUE(Run([&] { return !Screens(a).readying; }, 900));
    RunFor(1);
    s = Screens(a);
    EXPECT_FALSE(s.loading) << "no loading screen left over an error";
    EXPECT_FALSE(s.panel);
    EXPECT_TRUE(s.menuButton) << "\"Browse Videos\" is back after an error";
    EXPECT_TRUE(Logged(a, "ZorvikVimeoVideoPlayer: load error VideoNotFound"));
}

TEST_F(TheatreFlowAppsTest, AGuestEnteringWhileTheHostsMoviePlaysEndsTheFlowWithoutTutorialButtonOrCarousel) {
    SessionApp& a = AddTheatreGoer("Ada");
    SessionApp& b = AddTheatreGoer("Ben");
    ASSERT_TRUE(AllOnline());
    ASSERT_NO_FATAL_FAILURE(EnterAlone(a));
    // The movie is started on the scene's player without the grid or the info panel, so it is
    // already playing when Ben joins.
    a.Do([&] {
        Engine::Object::FindObjectOfType<SceneVideoPlayer>()->PlayMovie(link, SceneVideoPlayer::ControlStyle::None);
        return 0;
    });
    // Ada has to be well into the movie before Ben is invited, since the flow's early end depends
    // on a movie already playing when he enters.
    ASSERT_TRUE(Run([&] { return Pos(a) > 2; }, 2400));

    ASSERT_NO_FATAL_FAILURE(JoinAccepted(b, a));
    ASSERT_TRUE(Run([&] { return In(b, MovieStreams::PlayerSceneID) && Pos(b) > 1; }, 2400));
    ASSERT_TRUE(Run([&] { return Logged(b, "MovieFlow.RunMoviePlayerScene - a movie is already playing; done"); }, 1200));
    // The checks below are about things that must not happen, so the apps run on for a while to
    // give them the chance.
    RunFor(2);
    EXPECT_FALSE(Logged(b, "MovieFlow.RunMoviePlayerScene End"));
    EXPECT_FALSE(Logged(b, "MovieStreams.ShowMovieMenuButton()"));
    EXPECT_FALSE(b.Do([] { return ZorvikTest::LastDialog() != nullptr; })) << "no disclaimer for Ben yet";
    EXPECT_FALSE(Logged(b, "MovieFlow.RunMoviePlayerScene - tutorial movie started"));
    // The late guest still gets the guest's panel, with the movie's title and no buttons.
    EXPECT_TRUE(b.Do([&] { return Panel(b) && Panel(b)->gameObject()->activeInHierarchy(); }))
        << "a guest arriving mid-screening sees the playback panel";
    EXPECT_FALSE(HostButtons(b));
    EXPECT_EQ(b.Do([&] { return Panel(b)->m_Title; }), kTitle);
}

}  // namespace
