#pragma once
// The demo's library walk (--library): once Ada and Ben hear each other (and
// with --record once Ada's recording is uploaded), Ada taps the lounge
// gallery's "Select Image" where her phone's screen shows it, which opens her
// content library in file-selector mode; then its recordings page (by a
// call), and the tiles of each page print as U1's read-back draws them:
// "library page <name>: tile <i>: <texts> [<sprites>]". The recordings page
// shows its library list and
// then its device list; the first recording of the page is chosen and the
// choices a host is offered print ("... choices: Rename, Delete, ...").
// Last, the demo's own picture, placed in Ada's device DCIM folder before the
// screen opened, shows as a tile of the images page's device tab.

#include <string>

#include "DemoLibraryImages.h"
#include <vector>

namespace Zorvik {
class ContentLibraryBase;
}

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
    enum class Stage { Waiting, SelectImage, Opening, Selector, Replays, Device, Images, Done };
    // The page's tiles as drawn, printed; their count.
    std::size_t PrintTiles(const std::string& page, const Zorvik::ContentLibraryBase* base) const;
    void PrintChoices(DemoUser& ada);

    Milestones& m_milestones;
    bool m_afterRecording = false;
    Stage m_stage = Stage::Waiting;
    double m_waitUntil_s = 0;
    // Since when a step waits for what the user looks for; whether it said what shows.
    double m_waitSince_s = 0;
    bool m_said = false;
    // The images page's device tab, last.
    DemoLibraryImages m_images;
};

}  // namespace ZorvikDemo
