#pragma once
// The running app as the engine presents it: its folders, identity and
// version, focus, pause and quit. Static calls act on the current runtime;
// per-runtime state lives in Application::State.
//
// Quit: Quit() only asks. The app loop (and the test harness) sees
// IsQuitRequested(), and when it actually stops calls NotifyQuit(), which
// sends OnApplicationQuit to every behaviour once.
//
// Pause and focus: on a device the OS decides; here SimulatePause and
// SimulateFocus change the state and send OnApplicationPause(bool) and
// OnApplicationFocus(bool) to every behaviour, as the OS events would.

#include <string>

namespace Engine {

class Runtime;

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Priorities of background work, as the engine numbers them.
enum class ThreadPriority : int { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class Application {
public:
    class State {
    public:
        explicit State(Runtime& runtime);
        bool quitRequested = false;
        bool quitNotified = false;
        bool runInBackground = false;
        bool focused = true;
        bool paused = false;
        int targetFrameRate = -1;  // -1: the platform's default
        ThreadPriority backgroundLoadingPriority = ThreadPriority::Normal;
    };

    // Folders, without a trailing separator.
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static std::string streamingAssetsPath();

    static void Quit();
    static bool IsQuitRequested();
    // The app is stopping now: OnApplicationQuit to every behaviour, once.
    static void NotifyQuit();
    static bool isQuitting();

    static bool runInBackground();
    static void SetRunInBackground(bool value);
    static bool isFocused();
    static bool isPaused();
    // True while the app runs (this build is always a player, never an editor).
    static bool isPlaying();

    static std::string version();
    static std::string identifier();
    static std::string productName();
    static std::string companyName();
    static std::string engineVersion();
    static std::string installerName();
    // Whether this is a development build of the app (the device
    // description's "application.developmentBuild"; off when absent).
    static bool isDevelopmentBuild();
    // "Android" on this build's devices.
    static std::string platform();
    // The OS's language as an English language name ("English").
    static std::string systemLanguage();
    static NetworkReachability internetReachability();

    static int targetFrameRate();
    // How hard asynchronous resource loads compete with the frame; the
    // avatar prefetch lowers it while its load is in flight.
    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);
    static void SetTargetFrameRate(int fps);

    static void SimulatePause(bool paused);
    static void SimulateFocus(bool focused);
};

}  // namespace Engine
