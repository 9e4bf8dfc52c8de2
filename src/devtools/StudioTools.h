#pragma once
// The "Developer Tools" level of the options menu, offered only in a
// development build while the device is in the studio (the backend status's
// in-studio flag): it switches on the tools the boot places switched off.
//   "Readouts"        the DeveloperTools object (CPU and frame-rate readouts,
//                     the network readouts, the relay log receiver), on or off
//   "Selfie"          DoSelfie takes a numbered screenshot
//   "Panorama"        Output360Pano renders the cube map (other cameras off)
//                     and writes one picture, on or off
//   "Record Frames"   StillFrameRecorder writes a screenshot a frame, on or off
//   "Save Audio"      five seconds of what the listener hears, as a WAV file
//                     (WriteWavFile)
//   "View Image"      MockUp shows the data folder's last PNG on a quad
//   "Drop Recording"  the drop recording menu (DevTools/ARDropRecordingMenu)
//   "Compass Test"    the compass check scene (ARCompassCheck), additively
// The level uses the options menu's bubbles and back button.

#include <string>

namespace Zorvik {

class BubbleNode2;
class OptionsMenu;

class StudioTools {
public:
    static constexpr const char* kItemName = "Developer Tools";
    static constexpr const char* kReadoutsObject = "DeveloperTools";
    static constexpr const char* kDropMenuTemplate = "DevTools/ARDropRecordingMenu";
    static constexpr const char* kCompassScene = "ARCompassCheck";
    static constexpr double kAudioCapture_s = 5;

    // The options menu's studio entries, in order: "Profiling" (the
    // profiling menu, on the options menu's object) and this level's entry,
    // each in a development build in the studio.
    static void AddOptionsItems(OptionsMenu& menu);
    // The entry is offered: a development build in the studio.
    static bool Offered();
    // Adds the entry to the options menu's main level when offered.
    static void AddItem(OptionsMenu& menu);
    static void Show(OptionsMenu& menu, BubbleNode2* op);

    // The tools' switches, as the level's items call them.
    static bool ToggleReadouts();
    static bool TogglePanorama();
    static bool ToggleFrameRecorder();
    static void TakeSelfie();
    static void SaveAudio();
    static void ViewImage();
    static void OpenDropRecording();
    static void OpenCompassTest();
    // The file name the next "Save Audio" writes.
    static std::string AudioFileName(int n);

    static std::string OnOffLabel(const char* what, bool on);
};

}  // namespace Zorvik
