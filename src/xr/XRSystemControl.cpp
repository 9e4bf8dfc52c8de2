/*
 * Brings the XR loader and its display and input subsystems up and down through one per-runtime
 * State that the static methods share. Start runs LoaderStep first, then starts the subsystems, or
 * only switches the display back on when XR is already started. The toggles work on the subsystem
 * lists as last refreshed and keep a descriptor of what they destroy, from which a later toggle
 * creates it again. Several queries refresh those lists too, so a query can change what the next
 * toggle acts on.
 */
#include "xr/XRSystemControl.h"

#include <string>

#include "net/objects/NetObjects.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/xr/XRGeneralSettings.h"
#include "platform/xr/XRLoader.h"
#include "platform/xr/XRViewer.h"
#include "xr/reality/ZorvikDynamicReality.h"
#include "xr/head/Head.h"
#include "xr/input/DragToLook.h"

namespace Zorvik {

namespace {

XRSystemControl::State& StateOf() { return Engine::Runtime::Get().Service<XRSystemControl::State>(); }

Engine::XRManagerSettings* Manager() {
    Engine::XRGeneralSettings* settings = Engine::XRGeneralSettings::Instance();
    return settings ? settings->Manager() : nullptr;
}

// The view-mode queries ask every frame: the lists keep their storage.
void RefreshDisplays() { Engine::XRSubsystems::Displays(StateOf().displaySubsystems); }
void RefreshInputs() { Engine::XRSubsystems::Inputs(StateOf().inputSubsystems); }

}  // namespace

// When the settings bring the manager up at start, XR counts as started from the beginning, and
// Start then takes its switch-to-stereo branch.
XRSystemControl::State::State(Engine::Runtime&) {
    Engine::XRGeneralSettings* settings = Engine::XRGeneralSettings::Instance();
    Started = settings && settings->InitManagerOnStart();
}

// Takes at most one loader into State: the first non-null entry decides, whether it initialises or
// fails. For a list of null, A, B it waits a frame, tries A and does not reach B. It returns no
// result; Start looks at currentLoader and the manager's active loader instead.
Engine::Coroutine XRSystemControl::LoaderStep() {
    if (!Engine::XRGeneralSettings::Instance()) {
        Engine::Debug::LogError("XRSystemControl: no XR general settings instance; XR may be disabled entirely");
        Engine::Debug::Log("XRSystemControl: waiting for the XR general settings");
        const double since = Engine::Time::realtimeSinceStartup();
        while (!Engine::XRGeneralSettings::Instance() && Engine::Time::realtimeSinceStartup() - since <= kSettingsWait_s)
            co_await Engine::NextFrame();
        if (!Engine::XRGeneralSettings::Instance()) {
            Engine::Debug::LogError("XRSystemControl: the XR general settings did not come up within 5 seconds");
            co_return;
        }
    }
    Engine::XRManagerSettings* manager = Manager();
    if (!manager) {
        Engine::Debug::LogError("XRSystemControl: the XR general settings have no loader manager (XRManagerSettings)");
        co_return;
    }
    for (Engine::XRLoader* loader : manager->activeLoaders()) {
        if (!loader) {
            co_await Engine::NextFrame();
            continue;
        }
        // A loader that fails to initialise would start nothing: it is not
        // taken, so the start reports the failure instead of success.
        if (loader->Initialize())
            StateOf().currentLoader = loader;
        else
            Engine::Debug::LogError("Error during XR loader initialisation: " + loader->name() + " failed to initialise");
        co_return;
    }
}

// The two flags apply only when this call starts the subsystems; with XR already started it just
// toggles the display if none is running.
Engine::Coroutine XRSystemControl::Start(bool enableTracking, bool enableDisplay) {
    Engine::Debug::Log("Initialising XR loader");
    co_await LoaderStep();
    Engine::XRManagerSettings* manager = Manager();
    State& s = StateOf();
    // Either loader will do: one the manager holds active, or the one in State. Past this test a
    // null currentLoader implies a manager, so the StartSubsystems branch below needs no null
    // check.
    if ((!manager || !manager->activeLoader()) && !s.currentLoader) {
        Engine::Debug::LogError("Error during XR loader initialisation: no active loader identified");
        co_return;
    }
    Engine::Debug::Log("XR initialized.");
    Engine::Debug::Log("Starting XR...");
    if (!s.Started) {
        if (s.currentLoader) {
            if (!s.currentLoader->Start()) {
                Engine::Debug::LogError("XRSystemControl: the XR loader " + s.currentLoader->name() +
                                        " could not start its subsystems");
                co_return;
            }
        } else {
            manager->StartSubsystems();
        }
        // The toggles below act on the stored lists, so these must be filled before an unwanted
        // display or tracking can be stopped.
        RefreshDisplays();
        RefreshInputs();
        SetSeated();
        s.Started = true;
        if (!enableDisplay) ToggleDisplaySubsystem();
        if (!enableTracking) {
            co_await Engine::NextFrame();
            ToggleTrackingSubsystem();
        }
    } else if (!IsStereo()) {
        Engine::Debug::Log("XR already started - switching to Stereo mode");
        ToggleDisplaySubsystem();
    }
}

// Shuts down either the manager's loader or the one LoaderStep took, not both. Clearing Started
// sends the next Start through the full subsystem start again.
void XRSystemControl::Stop() {
    State& s = StateOf();
    if (!Engine::XRGeneralSettings::Instance()) {
        Engine::Debug::Log("XRSystemControl: no XR general settings instance; nothing to stop");
    } else if (!s.currentLoader) {
        Engine::XRManagerSettings* manager = Manager();
        Engine::Debug::Log("Stopping XR Subsystems");
        if (manager) manager->StopSubsystems();
        Engine::Debug::Log("Deinitialising XR Loader");
        if (manager) manager->DeinitializeLoader();
    } else {
        s.currentLoader->Deinitialize();
    }
    s.Started = false;
}

// Asks each input subsystem for the Device origin. The result is dropped on purpose of the cast,
// so a refusal is not reported and the remaining subsystems are still asked.
void XRSystemControl::SetSeated() {
    RefreshInputs();
    Engine::Debug::Log("XR started.");
    for (Engine::XRInputSubsystem* input : StateOf().inputSubsystems) {
        Engine::Debug::Log("XRSystemControls - SetSeated Supporting tracking instance modes: " +
                           Engine::ToString(input->GetSupportedTrackingOriginModes()));
        Engine::Debug::Log("XRSystemControls - SetSeated current tracking mode is " +
                           Engine::ToString(input->GetTrackingOriginMode()));
        (void)input->TrySetTrackingOriginMode(Engine::TrackingOriginModeFlags::Device);
    }
}

// Flips each listed display: a running one is destroyed and leaves its descriptor, a stopped one
// is started. After one display was stopped, the list is empty and one descriptor is kept; the
// next call creates the display from it, refreshes the list and starts it, which clears the
// descriptors.
void XRSystemControl::ToggleDisplaySubsystem() {
    State& s = StateOf();
    if (s.Started && s.displaySubsystems.empty() && !s.displayDescriptors.empty()) {
        for (const auto& d : s.displayDescriptors) Engine::XRSubsystems::Create(d);
        RefreshDisplays();
    }
    bool destroyed = false;
    for (Engine::XRDisplaySubsystem* display : s.displaySubsystems) {
        if (!display->running()) {
            Engine::Debug::Log("Starting XR display subsystem: " + display->id());
            s.displayDescriptors.clear();
            display->Start();
        } else {
            Engine::Debug::Log("Stopping XR display subsystem: " + display->id());
            s.displayDescriptors.push_back(display->descriptor());
            display->Stop();
            display->Destroy();
            destroyed = true;
        }
    }
    // The list holds plain pointers, so destroyed displays must leave it, but only after the loop
    // over it. The empty list is also what makes the next toggle create from descriptors.
    if (destroyed) s.displaySubsystems.clear();
}

void XRSystemControl::ToggleTrackingSubsystem() {
    State& s = StateOf();
    if (s.Started && s.inputSubsystems.empty() && !s.inputDescriptors.empty()) {
        for (const auto& d : s.inputDescriptors) Engine::XRSubsystems::Create(d);
        RefreshInputs();
    }
    bool destroyed = false;
    for (Engine::XRInputSubsystem* input : s.inputSubsystems) {
        if (input->running()) {
            std::vector<std::string> devices;
            // A running input that cannot name a device is passed over: it keeps running and no
            // descriptor is stored.
            if (!input->TryGetInputDevices(devices) || devices.empty()) continue;
            Engine::Debug::Log("Stopping XR Input Subsystem " + input->id());
            s.inputDescriptors.push_back(input->descriptor());
            input->Stop();
            input->Destroy();
            destroyed = true;
        } else {
            Engine::Debug::Log("Starting XR Input Subsystem " + input->id());
            input->Start();
            s.inputDescriptors.clear();
        }
    }
    if (destroyed) s.inputSubsystems.clear();
}

// Waits frame by frame, without a time limit, for a reported device, because the toggle passes
// over a running input that lists none.
Engine::Coroutine XRSystemControl::WaitAndToggleTrackingSubsystem() {
    while (!HasHeadMountedTrackingDevice()) co_await Engine::NextFrame();
    ToggleTrackingSubsystem();
}

bool XRSystemControl::IsStereo() {
    RefreshDisplays();
    for (Engine::XRDisplaySubsystem* display : StateOf().displaySubsystems)
        if (display->running()) return true;
    return false;
}

bool XRSystemControl::DisplayEnabled() { return IsStereo(); }
bool XRSystemControl::HeadsetPresent() { return IsStereo(); }

bool XRSystemControl::TrackingEnabled() {
    RefreshInputs();
    for (Engine::XRInputSubsystem* input : StateOf().inputSubsystems)
        if (input->running()) return true;
    return false;
}

// The first input subsystem that answers the device query decides, even with an empty list. If the
// first fails and the second reports no devices, the result is false and a third is not asked.
bool XRSystemControl::HasHeadMountedTrackingDevice() {
    RefreshInputs();
    for (Engine::XRInputSubsystem* input : StateOf().inputSubsystems) {
        std::vector<std::string> devices;
        if (input->TryGetInputDevices(devices)) return !devices.empty();
    }
    return false;
}

bool XRSystemControl::UserPresence() {
    bool present = false;
    return Engine::XRSubsystems::TryGetHeadUserPresence(present) && present;
}

// The reference is to the shared list, which later refreshes and toggles rewrite; copy it before
// calling them from a loop over it.
const std::vector<Engine::XRInputSubsystem*>& XRSystemControl::InputSubsystems() {
    RefreshInputs();
    return StateOf().inputSubsystems;
}

bool XRSystemControl::Started() { return StateOf().Started; }

// Outside the magic window, or with tracking running, the viewer is recentred. Otherwise
// drag-to-look is, except for a spectator, for whom the call ends without a change.
void XRSystemControl::Recenter() {
    if (!ZorvikDynamicReality::isMagicWindow() || TrackingEnabled()) {
        Engine::XRViewer::Recenter();
        Engine::Debug::Log("XRSystemControl: recentred the viewer");
        return;
    }
    if (NetObjects::exists() && NetObjects::instance()->IsSpectator()) return;
    if (Head::exists())
        if (auto* drag = dynamic_cast<DragToLook*>(Head::instance()->DragLook.get())) drag->Recenter();
    Engine::Debug::Log("XRSystemControl: recentred drag-to-look");
}

}  // namespace Zorvik
