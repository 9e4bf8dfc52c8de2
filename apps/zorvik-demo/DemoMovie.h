#pragma once
// The demo's movie (--movie): Ada plays the test movie on the lounge's
// screen once Ben has loaded her experience, and Ben follows her picture.
// Each user's Downloads folder gets the test movie (numbered frames and a
// 1 kHz tone, written with the video libraries) and each one's movie feed
// lists it from the backend stand-in. Milestones: "Ada plays the movie"
// and "Ben in step with Ada", read from their own screens; at the end a
// line per listener with the movie's tone in what the listener heard.

#include <string>

#include "DemoUser.h"
#include "Milestones.h"

namespace ZorvikDemo {

class DemoMovie {
public:
    static constexpr double kToneHz = 1000;
    // Quiet beside the voices, so the hearing report still finds each voice's tone.
    static constexpr double kToneAmplitude = 0.05;
    // Ben is in step when his picture is this close to Ada's.
    static constexpr double kInStep_s = 3;

    // The lounge of two seats with its screen: the talking lounge plus a
    // synchronised scene video player whose local player shows the movie.
    static std::string LoungeScene();

    explicit DemoMovie(Milestones& milestones);
    // After the user began: the movie file, the features and the feed.
    void Prepare(DemoUser& user);
    // Once a round: Ada starts the movie when Ben has loaded her experience;
    // the milestones are read from both screens.
    void Step(DemoUser& ada, DemoUser& ben);
    // "<name> hears the movie: ..." for the listener's last seconds.
    void Report(DemoUser& listener);

private:
    Milestones& m_milestones;
    double m_benLoaded_s = -1;
    bool m_started = false;
    double m_started_s = -1;
};

}  // namespace ZorvikDemo
