#pragma once
// The demo's library walk (--library): once Ada and Ben hear each other (and
// with --record once Ada's recording is uploaded), Ada taps the lounge
// gallery's "Select Image" where her phone's screen shows it, which opens her
// content library in file-selector mode, and the selector's tiles print as
// her read-back draws them: "library page <name>: tile <i>: <texts>
// [<sprites>]". The selector offers its own files only (its tabs hidden), so
// she closes it by its Close bubble and walks her library's pages from its
// main page as the screens lead (DemoLibraryMain): the recordings strip's
// button opens the recordings page, whose library list prints; she taps its
// first recording's tile where it shows its title, and the choices its
// panel shows her, a host, print ("... choices: Rename, Delete, ..."); by
// the Back bubble she is on the page again, and its device tab, tapped
// where it shows, gives its device list. Back on the main page by the Back bubble, the images strip's button
// opens the images page, and its device tab lists the demo's own picture,
// placed in Ada's device DCIM folder before the screen opened. Last she
// closes the screen by its Close bubble.

#include <optional>
#include <string>
#include <vector>

#include "DemoLibraryImages.h"
#include "DemoLibraryMain.h"

namespace Zorvik {
class BubbleNode2;
class ContentLibraryBase;
}  // namespace Zorvik

namespace ZorvikDemo {

class DemoUser;
class Milestones;

class DemoLibrary {
public:
    DemoLibrary(Milestones& milestones, bool afterRecording);

    // What Ada's start places besides the rest: the file cache and the
    // content library, with the account sync that feeds the library.
    static void Build();
    static void AddMilestones(Milestones& milestones);
    // Once a round, before the frame.
    void Step(DemoUser& ada, DemoUser& ben);

private:
    enum class Stage {
        Waiting, SelectImage, Opening, Selector, MainPage, Replays, TapRecording, RecordingChoices, BackToReplays,
        ReplaysDevice, ReplaysDeviceShown, BackToMain, ImagesPage, Images, Closing, Done
    };
    // The page's tiles as drawn, printed; their count.
    std::size_t PrintTiles(const std::string& page, const Zorvik::ContentLibraryBase* base) const;
    // The preview panel's choices as Ada's screen shows them, once they
    // show; false until then.
    bool PrintChoices(double now_s);
    // A tap on the bubble where Ada's screen shows it (the phone turned to it
    // while it draws beside the screen, or, not found among what the screen
    // shows, to where its place, label or icon draws); true once tapped.
    // After the wait limit the walk gives up, saying what shows.
    bool TapWhereShown(Zorvik::BubbleNode2* bubble, const std::string& what, double now_s,
                       const std::string& place = {}, const std::string& label = {}, const std::string& icon = {});
    void Next(Stage stage, double now_s);

    Milestones& m_milestones;
    bool m_afterRecording = false;
    Stage m_stage = Stage::Waiting;
    double m_waitUntil_s = 0;
    // Since when a step waits for what the user looks for; whether it said what shows.
    double m_waitSince_s = 0;
    bool m_said = false;
    // The main page's walk to the recordings page, after the selector.
    DemoLibraryMain m_main;
    // The images page's device tab.
    DemoLibraryImages m_images;
    // The title the recordings page's first tile shows, tapped for its choices.
    std::string m_recordingTitle;
    // The panel's choice bubbles her screen has shown her so far.
    std::vector<Zorvik::BubbleNode2*> m_choicesSeen;
};

}  // namespace ZorvikDemo
