#include "startup/AppState.h"

#include "foundation/ObjectSync.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "startup/DetectShutdown.h"
#include "storage/SQLite.h"
#include "foundation/DetectedDevice.h"
#include "ui/input/ZorvikSpeech.h"
#include "xr/reality/ZorvikDynamicReality.h"

namespace Zorvik {

namespace {
AppState::State& StateOf() { return Engine::Runtime::Get().Service<AppState::State>(); }
}  // namespace

bool AppState::isAR() { return ZorvikDynamicReality::isAR(); }

bool AppState::isMagicWindow() { return ZorvikDynamicReality::isMagicWindow(); }

bool AppState::SelectionUsesScreenCentre() { return !isMagicWindow(); }

bool AppState::SupportsAvatarStitching() { return !DetectedDevice::isMixedReality; }

bool AppState::UsingSpeechToText() { return ZorvikSpeech::exists() && StateOf().speechToText; }

void AppState::SetUsingSpeechToText(bool on) { StateOf().speechToText = on; }

bool AppState::ShuttingDown() { return StateOf().shuttingDown.load(); }

void AppState::SetShuttingDown(bool value) {
    if (!value) return;
    if (StateOf().shuttingDown.exchange(true)) return;
    SQLite::SetShuttingDown();
    // The flag never goes back, so the hub's probe can answer yes from now on.
    ObjectSync::SetShuttingDownProbe([] { return true; });
}

void AppState::QuitTo2D() {
    Engine::Debug::Log("### ### ### Appstate.QuitTo2D");
    DetectShutdown::gracefullShutdown();
    Engine::Application::Quit();
}

void AppState::QuitTo3D() {
    Engine::Debug::Log("### ### ### Appstate.QuitTo3D");
    DetectShutdown::gracefullShutdown();
    Engine::Debug::Log("Application.Quit() now");
    Engine::Application::Quit();
}

}  // namespace Zorvik
