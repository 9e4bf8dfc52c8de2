#pragma once
// The demo's movie (--movie): once Ben has loaded her experience, Ada takes
// the session to the 360 viewer the way a user does (her menu ball, the
// Theatres bubble, the viewer's tile in the grid by its name), where the
// viewer's shared player starts the movie feed's featured movie for the
// host, and Ben follows her picture. Each user's Downloads folder gets the
// test movie (numbered frames and a 1 kHz tone, written with the video
// libraries), which the shipped default movie list features. Milestones:
// "Ada chose the movie's experience" (the tile she pressed), "Ada plays the
// movie" and "Ben in step with Ada", read from their own screens; at the end
// a line per listener with the movie's tone in what the listener heard.

#include <string>

#include "DemoInput.h"
#include "DemoUser.h"
#include "Milestones.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoMovie {
public:
    static constexpr double kToneHz = 1000;
    // Quiet beside the voices, so the hearing report still finds each voice's tone.
    static constexpr double kToneAmplitude = 0.05;
    // Ben is in step when his picture is this close to Ada's.
    static constexpr double kInStep_s = 3;

    // The listed experience whose scene plays the featured movie on arrival.
    static constexpr const char* kViewer = "VuzIvorada360";
    static constexpr const char* kChosen = "Ada chose the movie's experience";

    // The backend's features document turns the theatres on for both.
    DemoMovie(Milestones& milestones, ZorvikTest::BackendStandIn& backend);
    // Each app's features reader, at its build.
    static void Build();
    // After the user began: the movie file in the Downloads folder.
    void Prepare(DemoUser& user);
    // Once a round: Ada goes to the viewer when Ben has loaded her
    // experience; the milestones are read from both screens.
    void Step(DemoUser& ada, DemoUser& ben);
    // "<name> hears the movie: ..." for the listener's last seconds.
    void Report(DemoUser& listener);

private:
    // Ada's steps, each false until done (called again the next round).
    bool OpenGrid(DemoUser& ada);
    bool ChooseViewer(DemoUser& ada);
    void Watch(DemoUser& ada, DemoUser& ben);

    enum class Phase { WaitForBen, OpenGrid, ChooseViewer, Watch };

    Milestones& m_milestones;
    Phase m_phase = Phase::WaitForBen;
    double m_benLoaded_s = -1;
    UserInput::MenuBall m_ball;
    bool m_menuOpen = false;
    int m_rounds = 0;
};

}  // namespace ZorvikDemo
