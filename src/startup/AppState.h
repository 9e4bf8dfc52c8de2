#pragma once
// Global mode queries and flags that every subsystem reads: the reality the
// user is in, the speech-to-text switch, fixed facts of this build and the
// shutting-down flag. All static; the flags belong to the current runtime.

#include <atomic>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class AppState {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        // Read from worker threads too (prepared statements skip their reset).
        std::atomic<bool> shuttingDown{false};
        bool speechToText = false;
    };

    // The reality switch is heading for (or is in) augmented reality.
    static bool isAR();
    // Virtual or magic window: true when the XR runtime is not in stereo.
    // Any other reality (invalid, augmented, switching): true.
    static bool isMagicWindow();
    // Gaze selection at the screen centre, used whenever the view is stereo.
    static bool SelectionUsesScreenCentre();

    static constexpr bool isHD = false;
    static constexpr bool roomScale = false;
    static constexpr bool VrDeviceConnected = true;
    static bool SupportsAvatarStitching();

    // The speech singleton exists and the switch is on.
    static bool UsingSpeechToText();
    static void SetUsingSpeechToText(bool on);

    // Goes from false to true once and stays true.
    static bool ShuttingDown();
    // Setting false after true changes nothing: the flag never goes back.
    static void SetShuttingDown(bool value);

    // Quit the app (2D: back to the phone, 3D: from inside the headset view).
    // They differ only in their log lines.
    static void QuitTo2D();
    static void QuitTo3D();
};

}  // namespace Zorvik
