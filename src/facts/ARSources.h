#pragma once
// What the menus and the library reach of augmented reality above them
// (ar/): the start-up menu (up, finished, its tutorials, its template), the
// surface planes' display, the scene adjustment menu, and the AR audio debug
// box the developer items open.
//
// The AR floor installs these calls once per process when it registers its
// components; until then, and in a program without AR, there is no AR: no
// start-up menu up or finished, nothing shown, nothing opened.

#include <string_view>

namespace Zorvik {

class ARStartup;

class ARSources {
public:
    // The template the options menu makes the AR start-up menu from.
    static constexpr std::string_view kStartupMenuResource = "ARStartupMenu";

    struct Calls {
        // The start-up UI is up; the user has finished the start-up; whether
        // the next start-up menu made shows its tutorials.
        bool (*startupOpen)() = nullptr;
        bool (*startupFinished)() = nullptr;
        void (*setStartupTutorials)(bool display) = nullptr;
        // Takes the start-up's intro box and finish bubble away (and its
        // drop-plane bubble when asked); taps no longer reach it.
        void (*dismissStartupUI)(ARStartup& startup, bool destroyPlaneUI) = nullptr;
        // Shows or hides the detected surface planes (while AR is set up).
        void (*showPlanes)(bool show) = nullptr;
        // The scene adjustment menu is open.
        bool (*adjustmentOpen)() = nullptr;
        // Opens the AR audio debug box.
        void (*showAudioDebug)() = nullptr;
    };
    // Replaces the calls (process-wide; made before the first scene loads).
    static void Install(const Calls& calls);

    static bool StartupOpen() { return Get().startupOpen && Get().startupOpen(); }
    static bool StartupFinished() { return Get().startupFinished && Get().startupFinished(); }
    static void SetStartupTutorials(bool display) {
        if (Get().setStartupTutorials) Get().setStartupTutorials(display);
    }
    static void DismissStartupUI(ARStartup& startup, bool destroyPlaneUI) {
        if (Get().dismissStartupUI) Get().dismissStartupUI(startup, destroyPlaneUI);
    }
    static void ShowPlanes(bool show) {
        if (Get().showPlanes) Get().showPlanes(show);
    }
    static bool AdjustmentOpen() { return Get().adjustmentOpen && Get().adjustmentOpen(); }
    static void ShowAudioDebug() {
        if (Get().showAudioDebug) Get().showAudioDebug();
    }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
