/*
 * Answers questions about the app from three sources reached through the current Runtime: its
 * options for folders, the DeviceDescription for identity and platform, and Application::State for
 * what changes while running. The static calls hold no data of their own. Quit, pause and focus
 * changes are first stored in State and then, apart from a mere quit request, broadcast through
 * the ObjectRegistry.
 */
#include "platform/engine/Application.h"

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/ObjectRegistry.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

Runtime& Rt() { return Runtime::Get(); }
Application::State& St() { return Rt().Service<Application::State>(); }
DeviceDescription& D() { return Rt().Service<DeviceDescription>(); }

}  // namespace

// The description supplies only the starting value; SetRunInBackground later changes this state
// and leaves the description alone.
Application::State::State(Runtime& runtime) {
    runInBackground = runtime.Service<DeviceDescription>().GetBool("application.runInBackground", false);
}

std::string Application::persistentDataPath() { return Rt().Options().dataPath.string(); }
std::string Application::temporaryCachePath() { return Rt().Options().temporaryCachePath.string(); }
std::string Application::streamingAssetsPath() { return Rt().Options().streamingAssetsPath.string(); }

// Sets a flag and returns, so the caller keeps running and nothing is broadcast yet.
void Application::Quit() { St().quitRequested = true; }
bool Application::IsQuitRequested() { return St().quitRequested; }
bool Application::isQuitting() { return St().quitNotified; }

void Application::NotifyQuit() {
    auto& s = St();
    if (s.quitNotified) return;
    // Set before the broadcast, so a handler that calls NotifyQuit() again returns at once instead
    // of recursing, and isQuitting() is already true for handlers.
    s.quitNotified = true;
    Rt().Service<ObjectRegistry>().BroadcastApplicationQuit();
}

bool Application::runInBackground() { return St().runInBackground; }
void Application::SetRunInBackground(bool value) { St().runInBackground = value; }
bool Application::isFocused() { return St().focused; }
bool Application::isPaused() { return St().paused; }
bool Application::isPlaying() { return true; }

std::string Application::version() { return D().GetString("application.version"); }
std::string Application::identifier() { return D().GetString("application.identifier"); }
std::string Application::productName() { return D().GetString("application.productName"); }
std::string Application::companyName() { return D().GetString("application.companyName"); }
std::string Application::engineVersion() { return D().GetString("application.engineVersion"); }
std::string Application::installerName() { return D().GetString("application.installerName"); }
bool Application::isDevelopmentBuild() { return D().GetBool("application.developmentBuild", false); }
std::string Application::platform() { return D().GetString("platform", "Android"); }
std::string Application::systemLanguage() { return D().GetString("locale.systemLanguage", "Unknown"); }

NetworkReachability Application::internetReachability() {
    const std::string v = D().GetString("network.reachability");
    if (v == "ReachableViaLocalAreaNetwork") return NetworkReachability::ReachableViaLocalAreaNetwork;
    if (v == "ReachableViaCarrierDataNetwork") return NetworkReachability::ReachableViaCarrierDataNetwork;
    // An absent or unrecognised value counts as no network.
    return NetworkReachability::NotReachable;
}

int Application::targetFrameRate() { return St().targetFrameRate; }
// Zero and negative rates collapse to -1, the platform default: 60 stays 60, while 0 and -5 both
// read back as -1.
void Application::SetTargetFrameRate(int fps) { St().targetFrameRate = fps <= 0 ? -1 : fps; }
ThreadPriority Application::backgroundLoadingPriority() { return St().backgroundLoadingPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority priority) { St().backgroundLoadingPriority = priority; }

void Application::SimulatePause(bool paused) {
    // Stored first, so a handler that asks isPaused() sees the new value. There is no check for a
    // change: pausing twice broadcasts twice.
    St().paused = paused;
    Rt().Service<ObjectRegistry>().BroadcastApplicationPause(paused);
}

void Application::SimulateFocus(bool focused) {
    // Same order and same lack of a change check as SimulatePause.
    St().focused = focused;
    Rt().Service<ObjectRegistry>().BroadcastApplicationFocus(focused);
}

}  // namespace Engine
