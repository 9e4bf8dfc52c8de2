/*
 * Answers for the XR settings and the loader manager out of the runtime's XRRuntimeState, which
 * holds the description, the loaders and the active one. The manager and settings classes have no
 * data of their own. InitializeLoaderSync picks the active loader; starting, stopping and
 * deinitialising act on that one and do nothing without it.
 */
#include "platform/xr/XRGeneralSettings.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"
#include "platform/xr/XRRuntimeState.h"

namespace Engine {

namespace {
XRRuntimeState& State() { return Runtime::Get().Service<XRRuntimeState>(); }
}  // namespace

std::vector<XRLoader*> XRManagerSettings::activeLoaders() const {
    std::vector<XRLoader*> out;
    for (const auto& l : XRState().loaders) out.push_back(l.get());
    return out;
}

XRLoader* XRManagerSettings::activeLoader() const { return XRState().active; }

void XRManagerSettings::InitializeLoaderSync() {
    XRRuntimeState& s = XRState();
    // An active loader stays until DeinitializeLoader clears it, so a repeated call changes
    // nothing.
    if (s.active) return;
    // Null entries and loaders that refuse are passed over; if none accepts, active stays null.
    for (const auto& l : s.loaders)
        if (l && l->Initialize()) {
            s.active = l.get();
            return;
        }
}

void XRManagerSettings::StartSubsystems() {
    if (XRLoader* l = XRState().active) l->Start();
}

void XRManagerSettings::StopSubsystems() {
    if (XRLoader* l = XRState().active) l->Stop();
}

void XRManagerSettings::DeinitializeLoader() {
    XRRuntimeState& s = XRState();
    if (!s.active) return;
    s.active->Deinitialize();
    s.active = nullptr;
}

XRGeneralSettings* XRGeneralSettings::Instance() {
    XRRuntimeState& s = State();  // not XRState(): the launch step asks for the settings
    if (!s.xr.value("settings", true)) return nullptr;
    // With settingsAfter_s at 2, a call at 1.9 gets null and one at 2.0 gets the settings.
    if (Time::time() < s.xr.value("settingsAfter_s", 0.0)) return nullptr;
    return &s.settings;
}

bool XRGeneralSettings::InitManagerOnStart() const { return State().xr.value("initManagerOnStart", false); }

XRManagerSettings* XRGeneralSettings::Manager() {
    XRRuntimeState& s = State();
    return s.xr.value("manager", true) ? &s.manager : nullptr;
}

void XRSettings::LoadDeviceByName(const std::string& name) {
    XRRuntimeState& s = XRState();
    // Stored before the test, so an empty request still differs from no request in
    // loadedDeviceName.
    s.loadedDevice = name;
    if (!name.empty()) return;
    for (XRDisplaySubsystem* d : XRSubsystems::Displays()) d->Stop();
}

const std::optional<std::string>& XRSettings::loadedDeviceName() { return XRState().loadedDevice; }

}  // namespace Engine
