#pragma once
// The demo's picture (--show-picture FILE): once Ada and Ben hear each
// other, Ada uploads FILE (a JPEG or PNG) and shows it on the lounge's 2D
// screen; Ben's sharing disclaimer comes up and is answered by pressing
// accept, and his screen fetches the same file and fades it in. Milestones
// "Ada shows a picture" and "Ben's screen shows Ada's picture", read from
// their galleries; with --audio-out DIR, Ben's screen texture goes to
// DIR/ben-screen.png.

#include <filesystem>
#include <optional>
#include <string>

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoShowPicture {
public:
    DemoShowPicture(std::filesystem::path file, std::optional<std::filesystem::path> outDir, Milestones& milestones,
                    ZorvikTest::BackendStandIn& backend);

    // What each user's start places besides the rest: the file cache the
    // upload and the load need, and the sharing disclaimer.
    static void Build();
    static void AddMilestones(Milestones& milestones);
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Uploading, Shown, Done };

    std::filesystem::path m_file;
    std::optional<std::filesystem::path> m_outDir;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    Stage m_stage = Stage::Waiting;
    std::string m_fileID;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace ZorvikDemo
