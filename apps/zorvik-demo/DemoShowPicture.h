#pragma once
// The demo's picture (--show-picture FILE): FILE (a JPEG or PNG) is one of
// Ada's own files at the backend stand-in, uploaded before the run as any
// earlier session of hers would have left it. Once Ada and Ben hear each
// other Ada taps her menu ball, selects Content, taps the picture's tile
// where her library shows it (by its file name) and selects View; she
// accepts the host's sharing disclaimer on her screen, and the library
// sends the gallery its parameters. Ben's sharing disclaimer comes up and he
// accepts it where it shows; his screen fetches the same file and fades it
// in. Milestones "Ada shows a picture" and "Ben's screen shows Ada's
// picture", read from their galleries; with --audio-out DIR, Ben's screen
// texture goes to DIR/ben-screen.png.

#include <filesystem>
#include <optional>
#include <string>

#include "DemoInput.h"

namespace ZorvikTest {
class BackendStandIn;
}

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoShowPicture {
public:
    // The lounge's experience description: its screen is a 2D gallery, so
    // the library shows a picture there rather than offering another place.
    static constexpr const char* kLoungeDescription =
        R"({"capabilities": {"canView2D": true, "notAR": true}, "name": {"en": "Lounge"}})";

    DemoShowPicture(std::filesystem::path file, std::optional<std::filesystem::path> outDir, Milestones& milestones,
                    ZorvikTest::BackendStandIn& backend);

    // What each user's start places besides the rest: the file cache the
    // load needs (the sharing disclaimer comes with the system menu).
    static void Build();
    // Ada's start: the same, and FILE among her files at the backend before
    // her library first asks for them.
    void BuildAda();
    static void AddMilestones(Milestones& milestones);
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage { Waiting, Menu, Content, Tile, View, Disclaimer, Shown, Done };

    // Puts FILE among the signed-in account's files at the stand-in; false
    // when it is no picture.
    bool PlaceInLibrary();
    // One user action of Ada's; true once done.
    bool Act(DemoUser& ada);
    void SayWhatShows(const std::string& wanted);
    void Observe(DemoUser& ada, DemoUser& ben);

    std::filesystem::path m_file;
    std::optional<std::filesystem::path> m_outDir;
    Milestones& m_milestones;
    ZorvikTest::BackendStandIn& m_backend;
    Stage m_stage = Stage::Waiting;
    UserInput::MenuBall m_ball;
    int m_rounds = 0;
    bool m_placed = false;
    std::string m_fileID;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace ZorvikDemo
