// The movie feed as the one owner of a theatre's movie screens: the menu
// button's rules, the playback controls panel, the buffering reasons and the
// host change, on one runtime.

#include <gtest/gtest.h>

#include <string>

#include "media/MovieStreams.h"
#include "media/MovieUI_2DControls.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "support/RuntimeHarness.h"

using namespace Zorvik;

namespace {

// Runs a bare MovieStreams component with no theatre and no controls created. The tests judge it
// mostly by its log, since the order of the logged calls shows which path it took.
class MovieScreenControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Log().SetCapture(true);
        h.Build([&] { feed = Engine::GameObject::Create("MovieStreams")->AddComponent<MovieStreams>(); });
        h.StepFrames(1);
    }
    // Both flags are static and outlive the fixture, so a value left set here would change the
    // menu button's behaviour in later tests of the same process.
    void TearDown() override {
        MovieStreams::MenuButtonDisabled = false;
        MovieStreams::DisableMenuButton = false;
    }

    ZorvikTest::RuntimeHarness h;
    MovieStreams* feed = nullptr;
};

TEST_F(MovieScreenControlTest, TheMenuButtonStaysAwayWhileTheTutorialMoviePlaysEvenWhenTheGridWouldOpenAtOnce) {
    struct Case {
        bool tutorial, gridAtOnce;
        bool offered, grid;
    };
    // The tutorial flag wins: in the second row neither the button nor the grid appears. In the
    // last row the button call is logged and the grid opens as well.
    const Case cases[] = {
        {true, false, false, false},
        {true, true, false, false},
        {false, false, true, false},
        {false, true, true, true},
    };
    for (const Case& c : cases) {
        // Without clearing, a line logged for an earlier row would still be found and would hide a
        // missing or unwanted call in this one.
        h.ClearLog();
        MovieStreams::MenuButtonDisabled = c.tutorial;
        MovieStreams::DisableMenuButton = c.gridAtOnce;
        feed->ShowMovieMenuButton();
        EXPECT_EQ(h.LogContains("MovieStreams.ShowMovieMenuButton()"), c.offered) << c.tutorial << c.gridAtOnce;
        EXPECT_EQ(h.LogContains("MovieStreams.ShowMovieGrid"), c.grid) << c.tutorial << c.gridAtOnce;
    }
}

TEST_F(MovieScreenControlTest, ClosingTheGridOffersTheButtonAgainOrWithTheButtonOffReopensTheGrid) {
    // With this flag set, offering the button opens the grid, so CloseMenu ends with a new grid.
    // With it unset, the chain would stop at the button.
    MovieStreams::DisableMenuButton = true;
    feed->CloseMenu();
    h.ExpectLoggedInOrder({"CloseMenu", "MovieStreams.DestroyMovieGrid", "MovieStreams.ShowMovieMenuButton()",
                           "MovieStreams.ShowMovieGrid"});
}

TEST_F(MovieScreenControlTest, ControlsAskedForBeforeTheyExistGiveNoneAndTheReasonsGoNowhere) {
    EXPECT_EQ(feed->ShowVideoControls(true), nullptr);
    h.ExpectLogged("Tried to show controls, but they not created yet", Engine::LogType::Warning);
    // The warning from the first call has to go, or the check that hiding stays silent would find
    // it.
    h.ClearLog();
    EXPECT_EQ(feed->ShowVideoControls(false), nullptr);
    h.ExpectNotLogged("Tried to show controls, but they not created yet");
    // Setting and clearing a reason without a controls panel has to return quietly, with no error
    // logged.
    feed->EnableBufferDisplay(MovieUI_2DControls::StatusReason::Buffering);
    feed->DisableBufferDisplay(MovieUI_2DControls::StatusReason::ClearAll);
    h.ExpectNoErrors();
}

TEST_F(MovieScreenControlTest, AHostChangeOutsideATheatreTouchesNothing) {
    // The method's own log line is the evidence: its absence shows that the call returned before
    // doing any host change work.
    feed->HandleOnHostChanged(nullptr, 0, 1, true);
    h.ExpectNotLogged("MovieStreams.HandleOnHostChanged");
}

TEST_F(MovieScreenControlTest, LeavingTheSceneSetsTheLeavingFlagAndDestroysEveryScreenInOrder) {
    // The flag, the log order and the emptied references are all checked without stepping a frame,
    // so the references must be dropped within the call.
    feed->PrepareToLeaveScene();
    EXPECT_TRUE(feed->leavingScene);
    h.ExpectLoggedInOrder({"MovieStreams.PrepareToLeaveScene", "MovieStreams.DestroyMovieGrid"});
    EXPECT_FALSE(feed->playerControls);
    EXPECT_FALSE(feed->movieContentTemplate);
}

}  // namespace
