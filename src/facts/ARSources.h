#pragma once
// What the menus, the library and the session recording reach of augmented
// reality above them (ar/): the start-up menu (up, finished, its tutorials,
// its template), the surface planes' display, the scene adjustment menu, the
// AR audio debug box the developer items open, and the drop recording menu
// whose previewer plays a recording.
//
// The AR floor installs these calls once per process when it registers its
// components; until then, and in a program without AR, there is no AR: no
// start-up menu up or finished, nothing shown, nothing opened, no drop menu.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Zorvik {

class ARStartup;
class SessionGUID;
namespace Wire::RelayRecord {
struct ReplayHeader;
}  // namespace Wire::RelayRecord

class ARSources {
public:
    // The template the options menu makes the AR start-up menu from.
    static constexpr std::string_view kStartupMenuResource = "ARStartupMenu";
    // The stream label the drop previewer plays under when a recording names
    // no client version.
    static constexpr std::string_view kDropDefaultCompatibility = "2.10";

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
        // The drop recording menu is open; its previewer listens to a played
        // recording's session under the recording's stream label; the
        // recording's object list and avatar definition go to it before its
        // packets (the position they are played from); its avatar copy wears
        // the recorded definition.
        bool (*dropMenuOpen)() = nullptr;
        void (*dropPreviewSession)(SessionGUID* session, const std::string& compatibility) = nullptr;
        std::int64_t (*dropReadRecording)(const Wire::RelayRecord::ReplayHeader& header,
                                          std::span<const std::uint8_t> data, std::int64_t packetsAt,
                                          std::int64_t packetsEnd) = nullptr;
        bool (*dropAvatarReady)() = nullptr;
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
    static bool DropMenuOpen() { return Get().dropMenuOpen && Get().dropMenuOpen(); }
    static void DropPreviewSession(SessionGUID* session, const std::string& compatibility) {
        if (Get().dropPreviewSession) Get().dropPreviewSession(session, compatibility);
    }
    // Without a drop menu the packets play from where they start.
    static std::int64_t DropReadRecording(const Wire::RelayRecord::ReplayHeader& header,
                                          std::span<const std::uint8_t> data, std::int64_t packetsAt,
                                          std::int64_t packetsEnd) {
        return Get().dropReadRecording ? Get().dropReadRecording(header, data, packetsAt, packetsEnd) : packetsAt;
    }
    static bool DropAvatarReady() { return Get().dropAvatarReady && Get().dropAvatarReady(); }

private:
    static const Calls& Get();
};

}  // namespace Zorvik
