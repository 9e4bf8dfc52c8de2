#pragma once
// The demo's session recording (--record FILE): once Ada and Ben hear each
// other, Ada opens her recording screen and presses its start bubble; Ben
// sees the countdown; 10 s after the recording began Ada opens the screen
// again and stops it; her record dialog opens, she takes Upload and leaves
// the recording not published. The milestones come from the recorder's log
// lines and Ben's notices; the file's size, packets and length print once it
// is closed, "recording uploaded" once the backend stand-in holds it, and
// FILE is a copy of Ada's device file.

#include <filesystem>
#include <string>

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoRecord {
public:
    static constexpr double kRecordFor_s = 10.0;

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
    enum class Stage { Waiting, Counting, Recording, Stopped, Publishing, Uploading, Done };
    void Start(DemoUser& ada);
    void Stop(DemoUser& ada);
    void Choose(DemoUser& ada);
    void Publish(DemoUser& ada);
    void Report();

    std::filesystem::path m_file;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    Stage m_stage = Stage::Waiting;
    double m_startedAt_s = -1;
    std::string m_path;
    std::string m_uploadID;
};

}  // namespace ZorvikDemo
