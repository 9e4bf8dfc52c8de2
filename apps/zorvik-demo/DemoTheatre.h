#pragma once
// The demo's theatre (--theatre): with the video-service stand-in running
// beside the backend one, Ada enters the player theatre "VideoBowl" alone
// before Ben asks to join. Her first visit plays the tutorial movie, then
// the disclaimer comes up and she presses its OK; she presses "Browse
// Videos", the theatre's movie in the grid and Play on its info panel.
// Ben then joins her there and his player follows hers. Each step is a
// milestone read from Ada's own screens and player; "Ben plays the movie"
// from Ben's player, and "Ben's panel shows no Play" from his playback
// controls (a guest gets no buttons).

#include <memory>
#include <string>

#include "DemoInput.h"
#include "DemoUser.h"
#include "Milestones.h"

namespace ZorvikTest {
class BackendStandIn;
class StandInVideoService;
}  // namespace ZorvikTest

namespace ZorvikDemo {

class DemoTheatre {
public:
    static constexpr const char* kMovieTitle = "Bowl reel";
    // The main menu's bubble for the theatres' grid.
    static constexpr const char* kTheatresLabel = "Theatres";
    static constexpr int kFps = 10;
    // The tutorial is short; the movie outlasts Ben's join.
    static constexpr int kTutorial_s = 2;
    static constexpr int kMovie_s = 90;
    // Without this much time left Ada does not go; after it she gives up and Ben joins.
    static constexpr double kLimit_s = 20.0;

    static void AddMilestones(Milestones& milestones);

    // Starts the video service and lists the theatre's movie in the
    // backend's feed (beside the feed's own movie).
    DemoTheatre(Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    ~DemoTheatre();

    // What each user's start places besides the rest: the features reader.
    static void Build();
    // After the user began: the movie feed, the media
    // module, and the device's video-service and tutorial settings.
    void Prepare(DemoUser& user);
    // Ada's visit alone, one step a round; true once it is over (her movie
    // plays, or it could not be finished in time) so that Ben may ask to join.
    bool Alone(DemoUser& ada, double left_s);
    // After the join: Ben's player and panel.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Phase { Enter, Menu, Grid, Entering, Disclaimer, Browse, Pick, Play, Playing, Done };

    Milestones& m_milestones;
    std::unique_ptr<ZorvikTest::StandInVideoService> m_service;
    std::string m_tutorial;
    std::string m_movie;
    Phase m_phase = Phase::Enter;
    double m_started_s = -1;
    UserInput::MenuBall m_ball;
    int m_rounds = 0;

    // Selects the bubble showing `label` on Ada's screen (her phone turned to
    // it while it draws off the screen), with onScreen once it draws where
    // she presses it (UserInput::SelectOnScreen); after a long wait a line
    // says what her `where` shows instead.
    bool SelectByLabel(const std::string& label, const char* where, bool onScreen = false);
};

}  // namespace ZorvikDemo
