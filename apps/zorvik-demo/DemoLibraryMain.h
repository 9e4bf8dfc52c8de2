#pragma once
// The library's main page in the demo (a step of --library, after the file
// selector): Ada closes any library screen still open by its Close bubble,
// then opens her library as a user does: her menu ball and the main menu's
// Content bubble (the one-off library tutorial's tips are answered
// where they show when it runs); the demo prints each strip's items and each
// section's memory line as the page shows them, then Ada taps the
// recordings strip's button where it shows and the step waits for the
// recordings page on top.
// After a recording (--record), the recordings strip must show Ada's new
// recording (her newest device recording) first; the step waits for her
// library's file list to hold it. Milestones "Ada's library opens on its
// main page" and "Ada's recordings page opens from the main page" (and
// after a recording "Ada's recordings strip leads with her new recording").

#include <optional>
#include <string>

#include "DemoInput.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoLibraryMain {
public:
    static constexpr const char* kMainPage = "Ada's library opens on its main page";
    static constexpr const char* kLeads = "Ada's recordings strip leads with her new recording";
    static constexpr const char* kReplays = "Ada's recordings page opens from the main page";
    // Simulated seconds each wait may take before the step gives up.
    static constexpr double kWaitLimit_s = 20.0;
    // A wait for a bubble says what shows after this long.
    static constexpr double kSayWhere_s = 3.0;
    // The library's file list is fetched every 30 s.
    static constexpr double kRecordingWait_s = 40.0;

    // The library's one-off tutorial tips, each answered where it shows;
    // true while one is up.
    static bool AnswerTutorial();

    // afterRecording: the recordings strip must lead with the run's recording.
    DemoLibraryMain(Milestones& milestones, bool afterRecording);

    static void AddMilestones(Milestones& milestones, bool withLeadingRecording);
    // Before the users start: the recordings section is the Orbiq2 feature's,
    // so the stand-in gives the accounts that feature (a recording run
    // already gives it, with spectating).
    static void Prepare(ZorvikTest::BackendStandIn& backend, bool afterRecording);
    // What Ada's start places besides the rest: the features reader, as the boot places it.
    static void Build();
    // Once a round, before the frame; true once the step is over (done or
    // given up, with failure() saying why).
    bool Step(DemoUser& ada);
    bool done() const { return m_stage == Stage::Done; }
    const std::string& failure() const { return m_failure; }

private:
    enum class Stage { Closing, WaitingForRecording, Opening, WaitingForMainPage, WaitingForReplays, Done };

    void PrintMainPage(DemoUser& ada);
    void Fail(const std::string& why);

    Milestones& m_milestones;
    bool m_afterRecording = false;
    // The file name of the run's recording (Ada's newest device recording).
    std::optional<std::string> m_leadingRecording;
    Stage m_stage = Stage::Closing;
    UserInput::MenuBall m_ball;
    bool m_menuUp = false;
    bool m_printed = false;
    bool m_said = false;
    double m_waitSince_s = 0;
    std::string m_failure;
};

}  // namespace ZorvikDemo
