#pragma once
// The demo's session recording (--record FILE): once Ada and Ben hear each
// other, Ada taps her menu ball, selects "Record" on her main menu, answers
// the recording tip's OK and presses "Start Recording" on the recording
// screen; Ben sees the countdown; 6 s after the recording began Ada opens
// her menu again, selects its stop bubble and answers its question yes (each
// dialog's button pressed where it shows on her screen); her
// record dialog opens, she takes Upload and leaves the recording not
// published. Each bubble is found by the label it shows (UserInput). The milestones come from the recorder's log
// lines and Ben's notices; the file's size, packets and length print once it
// is closed, "recording uploaded" once the backend stand-in holds it, and
// FILE is a copy of Ada's device file.

#include <filesystem>
#include <string>

#include "DemoInput.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoRecord {
public:
    // How long Ada lets it run: long enough for a listener of the file to
    // hear each voice for several seconds (its tone is on a second in 1.5)
    // and for a second playback to be stopped a few seconds in.
    static constexpr double kRecordFor_s = 6.0;

    DemoRecord(std::filesystem::path file, Milestones& milestones, ZorvikTest::BackendStandIn& backend);

    // What Ada's start places besides the rest, as the boot places them: the
    // file cache, the content library and the recorder.
    static void Build();
    // Both users: the features reader (and the document sync it reads
    // through), as the boot places them; the stand-in turns spectating on
    // for the accounts, and members see a recording's countdown only then.
    static void BuildFeatures();
    static void AddMilestones(Milestones& milestones);
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Starting, Counting, Recording, Stopping, Stopped, Publishing, Uploading, Done };
    // One round of Ada's way from the menu ball to the start; true once pressed.
    bool Start(DemoUser& ada);
    // One round of her way to the stop; true once answered.
    bool Stop(DemoUser& ada);
    // Ada's recorder's line for the stop, once it came.
    void ObserveStop(DemoUser& ada);
    void Choose(DemoUser& ada);
    void Publish(DemoUser& ada);
    void Report();

    std::filesystem::path m_file;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    Stage m_stage = Stage::Waiting;
    bool m_notPublished = false;
    double m_startedAt_s = -1;
    std::string m_path;
    std::string m_uploadID;
    UserInput::MenuBall m_ball;
    // Ada's main menu is up, and its bubble selected.
    bool m_menuUp = false;
    bool m_selected = false;
    // Rounds the current way has taken (a line says where it waits, once).
    int m_rounds = 0;
};

}  // namespace ZorvikDemo
