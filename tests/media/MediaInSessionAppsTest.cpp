// Two signed-in apps on a relay on loopback, Ada hosting and Ben her guest,
// each with the boot's media module ("System/MediaModule"), the movie feed
// (first start: the default list with its featured entry) and the test
// movie in its Downloads folder. Entering an experience with "PlayMovie"
// starts that movie on the provider's player and Ben follows; the 360
// viewer starts the featured movie 2 s after Ada arrives, and never on Ben.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "backend/Features.h"
#include "experiences/Experience.h"
#include "experiences/ExperienceLibrary.h"
#include "backend/Profile.h"
#include "media/MediaModule.h"
#include "media/MovieFeatureWelcome.h"
#include "onboarding/MovieUI_Tutorial.h"
#include "media/MovieStreams.h"
#include "media/PlayFeaturedMovie.h"
#include "media/SceneVideoPlayer.h"
#include "media/VideoProvider.h"
#include "media/ZorvikBuiltinEngineVideoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/video/VideoTestSource.h"
#include "platform/ui/RichTextLabel.h"
#include "foundation/LocalString.h"
#include "ui/panes/DialogBox.h"
#include "standin/StandInMovies.h"
#include "support/SessionApp.h"

using namespace Zorvik;
using ZorvikTest::SessionApp;
using ZorvikTest::StandInMovies;

namespace {

constexpr int kFps = 30;
// The harness's frame length, used to turn seconds into frames and to set the tolerance of the
// timed test.
constexpr double kFrame = ZorvikTest::RuntimeHarness::kFrame;

// The test experience "Beach" with one flat primary screen.
constexpr const char* kScreening =
    R"({"name":"Beach","objects":[)"
    R"({"name":"Beach","components":[{"type":"Zorvik.Experience","fields":{"experienceID":"Beach"}}],)"
    R"("children":[{"name":"Screen","components":[{"type":"Zorvik.MediaSurface","fields":{"MediaType":1,"Priority":0}}]}]},)"
    R"({"name":"Audio","components":[{"type":"Zorvik.ZorvikMixer"}]}]})";

class MediaInSessionAppsTest : public ZorvikTest::SessionAppsTest {
protected:
    // The order matters: the scene file and the movie are in place before anyone joins, and the
    // wait at the end leaves each test with Ben in the session and a featured movie known to both.
    void SetUp() override {
        SessionAppsTest::SetUp();
        a = &AddApp("Ada");
        b = &AddApp("Ben");
        ASSERT_TRUE(AllOnline());
        for (SessionApp* m : all) {
            m->Resources().Write("scenes/Beach.json", kScreening);
            // The lambda returns what the movie writer reports, and an empty text means the file
            // was written. It is checked out here so that the message can name the app.
            const std::string error = m->Do([] {
                auto* features = Engine::GameObject::Create("Features");
                Engine::Object::DontDestroyOnLoad(features);
                features->AddComponent<Features>()->enabledFeatures = std::set<Feature>{Feature::VideoTheatres20190814};
                auto* feed = Engine::GameObject::Create("MovieStreams");
                Engine::Object::DontDestroyOnLoad(feed);
                feed->AddComponent<MovieStreams>()->HandleFeatures();
                // The media module is kept across loads because the tests enter other experiences
                // and expect the same module there.
                Engine::Object::DontDestroyOnLoad(
                    Engine::Instantiate(Engine::Resources::Load<Engine::Template>("System/MediaModule")));
                ZorvikBuiltinEngineVideoPlayer::FindVideosFolder();
                Engine::VideoTestSource::Options o;
                o.frames = StandInMovies::kTestMovieLength_s * kFps;
                o.frameRate = kFps;
                o.keyFrameInterval = kFps;
                return Engine::VideoTestSource::Write(
                    ZorvikBuiltinEngineVideoPlayer::sVideosFolder() + StandInMovies::kTestMovieName, o);
            });
            ASSERT_EQ(error, "") << m->name;
        }
        ASSERT_NO_FATAL_FAILURE(JoinAccepted(*b, *a));
        ASSERT_TRUE(Run([&] { return Joined(*b) && Featured(*a) && Featured(*b); }));
    }

    // The terms are tested from left to right: the session may be null until the join gets
    // through, and the later ones tell that the experience has loaded as well.
    bool Joined(SessionApp& m) {
        return m.Do([&] {
            NetSession* s = m.layer->Session();
            return s && s->info.m_sessionID->Bytes() == a->session && m.layer->MyClientIndex() >= 0 &&
                   !m.library->IsLoading() && Experience::Current() != nullptr;
        });
    }
    // exists() is asked first so that instance() is not used before there is a feed.
    static bool Featured(SessionApp& m) {
        return m.Do([] { return MovieStreams::exists() && MovieStreams::instance()->GetFeaturedMovieUrl().has_value(); });
    }
    // Gives an empty string while no experience is current, so a wait for an id goes on through
    // the gap between two experiences.
    static std::string Current(SessionApp& m) {
        return m.Do([] { return Experience::Current() ? Experience::Current()->experienceID : std::string(); });
    }
    // Ada alone loads; Ben has to follow through the session. The ASSERT inside returns from this
    // function and not from the test, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Enter(const std::string& id, std::optional<ExperienceLibrary::ParamList> parms = std::nullopt) {
        a->Do([&] {
            EXPECT_TRUE(a->library->Load(id, parms));
            return 0;
        });
        ASSERT_TRUE(Run([&] {
            // An experience can already be the current one while the library is still loading, so
            // both the id and the end of loading are asked of each app.
            for (SessionApp* m : all)
                if (Current(*m) != id || m->Do([&] { return m->library->IsLoading(); })) return false;
            return true;
        }, 1200));
    }
    static SceneVideoPlayer* Player(SessionApp& m) {
        return m.Do([] { return Engine::Object::FindObjectOfType<SceneVideoPlayer>(); });
    }
    // Gives no value both when there is no player and when the player is idle. An empty optional
    // equals no name, so the waits can compare the result directly.
    static std::optional<std::string> Playing(SessionApp& m) {
        return m.Do([&] {
            SceneVideoPlayer* p = Player(m);
            return p && p->IsPlayingMovie() ? p->MovieName() : std::nullopt;
        });
    }
    // Looks for a line that begins with the text, among those logged since the log was last
    // cleared. A line that merely contains it further on does not count.
    static bool Logged(SessionApp& m, const std::string& head) {
        return m.Do([&] {
            for (const auto& line : m.h.Messages())
                if (line.rfind(head, 0) == 0) return true;
            return false;
        });
    }

    // The counter passes the given number on call frames + 1, one below the limit, so the run ends
    // by the predicate and not by running out.
    void RunFrames(int frames) {
        int n = 0;
        Run([&] { return ++n > frames; }, frames + 2);
    }

    SessionApp* a = nullptr;
    SessionApp* b = nullptr;
};

TEST_F(MediaInSessionAppsTest, PlayMovieInTheEnteredExperienceIsPlayedByTheHostAndFollowedByTheGuest) {
    // The movie's name travels as a parameter of the load, so nothing here calls the player: the
    // entered experience has to start it.
    ASSERT_NO_FATAL_FAILURE(Enter("Beach", ExperienceLibrary::ParamList{
                                                   {ExperienceLibrary::PlayMovieInExperience, StandInMovies::kTestMovieName}}));
    for (SessionApp* m : all)
        EXPECT_TRUE(m->Do([] {
            return MediaModule::instance()->VideoProviderInstance && MediaModule::instance()->VideoProviderInstance->Player();
        })) << m->name;
    // One predicate asks both apps, so the movie must be playing on Ada and Ben at the same
    // moment.
    ASSERT_TRUE(Run([&] { return Playing(*a) == StandInMovies::kTestMovieName && Playing(*b) == StandInMovies::kTestMovieName; },
                    900));
    EXPECT_TRUE(Logged(*a, std::string("SceneVideoPlayer.PlayMovie : ") + StandInMovies::kTestMovieName));
    // Waits until the movie is past its start, where two positions near 0 would agree even if Ben
    // were not following.
    ASSERT_TRUE(Run([&] { return a->Do([&] { return Player(*a)->Position(); }) > 3; }, 600));
    // The two positions are read with no frame run between them, so their difference is Ben's lag
    // and not time spent in the test.
    const float host = a->Do([&] { return Player(*a)->Position(); });
    const float guest = b->Do([&] { return Player(*b)->Position(); });
    EXPECT_LE(std::abs(host - guest), SceneVideoPlayer::ClientLagThreshold);
}

TEST_F(MediaInSessionAppsTest, TheViewerStartsTheFeaturedMovieTwoSecondsAfterTheHostArrivesAndNotOnTheGuest) {
    // Enter is not used here because it returns once Ben has arrived too, and the two seconds are
    // counted from Ada's own arrival.
    a->Do([&] {
        a->library->Load("VuzIvorada360");
        return 0;
    });
    // Arrival: the scene's auto-play has started.
    ASSERT_TRUE(Run([&] { return a->Do([] { return Engine::Object::FindObjectOfType<PlayFeaturedMovie>() != nullptr; }); },
                    1200));
    // Taken on Ada's clock, as is the later reading, so the difference is in the app's own time
    // and does not depend on how fast the machine runs.
    const double arrived = a->Do([] { return Engine::Time::time(); });
    const std::string played = std::string("SceneVideoPlayer.PlayMovie : ") + StandInMovies::kTestMovieName;
    ASSERT_TRUE(Run([&] { return Logged(*a, played); }, 300));
    const double started = a->Do([] { return Engine::Time::time(); });
    // The polls see each event up to some frames late, so the window is one frame short of 2 s to
    // three frames over. With a frame of 0.02 s that would be 1.98 to 2.06 s.
    EXPECT_GE(started - arrived, 2.0 - kFrame);
    EXPECT_LE(started - arrived, 2.0 + 3 * kFrame);
    ASSERT_TRUE(Run([&] { return Playing(*b) == StandInMovies::kTestMovieName; }, 900)) << "Ben follows Ada's movie";
    // Ben's player does run the movie by now, so the missing line shows that he got it by
    // following and not through a start of his own.
    EXPECT_FALSE(Logged(*b, "SceneVideoPlayer.PlayMovie : ")) << "the guest starts nothing itself";
}

TEST_F(MediaInSessionAppsTest, WithoutAFeaturedEntryTheViewerPlaysNothingAndNothingFails) {
    // The entry is removed on Ada alone, since it is the host's viewer that would start the movie.
    a->Do([] {
        MovieStreams::instance()->currentMovies->featured.reset();
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Enter("VuzIvorada360"));
    // Four seconds of frames, twice the viewer's delay, so a start that was going to happen would
    // have happened.
    RunFrames(static_cast<int>(4 / kFrame));
    for (SessionApp* m : all) {
        EXPECT_FALSE(Logged(*m, "SceneVideoPlayer.PlayMovie : ")) << m->name;
        EXPECT_FALSE(Playing(*m)) << m->name;
        // Playing nothing could also be the result of a failure, so the log is searched for an
        // error from the viewer as well.
        EXPECT_FALSE(m->h.LogContains("PlayFeaturedMovie", Engine::LogType::Error)) << m->name;
    }
}

// The dialog's buttons that show.
int ButtonsShown(DialogBox* d) {
    int n = 0;
    // A dialog may lack some of the three buttons, and a null one counts as 0. activeInHierarchy
    // also asks the parents, so a button inside a hidden group is not counted.
    for (BubbleNode2* button : {d->buttonLeft.get(), d->buttonMiddle.get(), d->buttonRight.get()})
        n += button && button->gameObject()->activeInHierarchy();
    return n;
}

TEST_F(MediaInSessionAppsTest, TheTutorialDialogAsksTheHostYesOrNoAndAGuestOnlyOKAndBothRecordIt) {
    // The tutorial is started directly in each app, so both dialogs are open at once and the
    // host's can be compared with the guest's.
    for (SessionApp* m : all)
        m->Do([] {
            Tutorial::CreateAndRun<MovieUI_Tutorial>();
            return 0;
        });
    // Gives null while the tutorial has not opened its dialog yet and after it has gone, so it can
    // be polled.
    auto dialog = [](SessionApp& m) {
        return m.Do([] {
            auto* t = Engine::Object::FindObjectOfType<MovieUI_Tutorial>();
            return t ? t->Dialog() : nullptr;
        });
    };
    ASSERT_TRUE(Run([&] { return dialog(*a) && dialog(*b); }, 120));
    EXPECT_EQ(a->Do([&] { return ButtonsShown(dialog(*a)); }), 2) << "yes and no for the host";
    EXPECT_EQ(b->Do([&] { return ButtonsShown(dialog(*b)); }), 1) << "OK only for a guest";
    // The buttons are pressed through the dialog's own handler, each app with an answer its dialog
    // offers: yes for Ada, OK for Ben.
    a->Do([&] {
        dialog(*a)->ButtonPressed(DialogButtons::yes);
        return 0;
    });
    b->Do([&] {
        dialog(*b)->ButtonPressed(DialogButtons::OK);
        return 0;
    });
    // Both answers must end with the tutorial recorded on the profile of the app that gave it.
    ASSERT_TRUE(Run([&] {
        for (SessionApp* m : all)
            if (!m->Do([] { return Profile::instance()->HasCompleted(MovieUI_Tutorial::COMPLETED_KEY); })) return false;
        return true;
    }, 120));
    ASSERT_TRUE(Run([&] { return Logged(*a, "MovieUI_Tutorial: tutorial movie ends"); }, 60));
    // This text is shorter than the one looked for on Ada, so it would match any line about a
    // tutorial movie on Ben and not just its end. Waiting for Ada's movie first gives such a line
    // time to appear.
    EXPECT_FALSE(Logged(*b, "MovieUI_Tutorial: tutorial movie")) << "nothing follows a guest's OK";
    // The host's tutorial goes a second after its movie; nothing follows a guest's OK.
    ASSERT_TRUE(Run([&] { return a->Do([] { return Engine::Object::FindObjectOfType<MovieUI_Tutorial>() == nullptr; }); },
                    180));
}

TEST_F(MediaInSessionAppsTest, TheFeatureWelcomeRecordsEitherAnswerAndOnlyYesLoadsTheTheatre) {
    // The pointer leaves Do, but each later use of the popup is made inside Ada's Do again.
    MovieFeatureWelcome* welcome = a->Do([] {
        Engine::GameObject* popup =
            Engine::Instantiate(Engine::Resources::Load<Engine::Template>("UI/MoviePlayerWelcomeScreen"));
        return popup->GetComponent<MovieFeatureWelcome>();
    });
    ASSERT_NE(welcome, nullptr);
    // The popup gets two frames to set itself up before its text is read.
    RunFrames(2);
    // The joining and loading before this point leave lines of their own, so the log is emptied
    // and a load found later can come only from a button.
    a->h.ClearLog();
    a->Do([&] {
        EXPECT_EQ(welcome->Textfield->text,
                  LocalString::Get(LocalizedStrings::Notifications_VideoFeatureWelcome).value_or("?"));
        // Makes sure the record is not there beforehand, or the check after the click would prove
        // nothing.
        EXPECT_FALSE(Profile::instance()->HasCompleted(MovieStreams::Prefkey_VideoFeatureInvite));
        welcome->OnClicked_Nope(welcome->ButtonNo.get());
        EXPECT_TRUE(Profile::instance()->HasCompleted(MovieStreams::Prefkey_VideoFeatureInvite));
        return 0;
    });
    // Checked between the two answers, while the no button is the only one pressed.
    EXPECT_FALSE(Logged(*a, "ExperienceLibrary.LoadInternal "));
    a->Do([&] {
        // The record of the first answer is taken out, so the check after yes sees one made by
        // that click. The same popup is used for both answers.
        Profile::instance()->profile->at("completed").erase(MovieStreams::Prefkey_VideoFeatureInvite);
        welcome->OnClicked_Yarp(welcome->ButtonYes.get());
        EXPECT_TRUE(Profile::instance()->HasCompleted(MovieStreams::Prefkey_VideoFeatureInvite));
        return 0;
    });
    // No frame is run after the click, so the line has to be written by the click itself.
    EXPECT_TRUE(Logged(*a, "ExperienceLibrary.LoadInternal VideoBowl"));
}

}  // namespace
