#pragma once
// The XR runtime of one Runtime (a service): its description, loaders and
// subsystem instances. Internal to the XR platform files.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/xr/XRGeneralSettings.h"
#include "platform/xr/XRLoader.h"
#include "platform/xr/XRSubsystem.h"

namespace Engine {

class Runtime;

struct XRRuntimeState {
    explicit XRRuntimeState(Runtime& runtime);

    nlohmann::json xr;
    std::vector<std::unique_ptr<XRLoader>> loaders;  // null: an entry that no longer exists
    // Every instance made, destroyed ones too (they stay valid for whoever
    // still holds them); the live ones are those not destroyed.
    std::vector<std::unique_ptr<XRSubsystem>> subsystems;
    XRLoader* active = nullptr;
    XRGeneralSettings settings;
    XRManagerSettings manager;
    std::optional<std::string> loadedDevice;
    int recenters = 0;
    // Viewer button presses not yet read.
    bool closePressed = false;
    bool settingsPressed = false;
    bool launched = false;
};

// The current runtime's; the first call also does what the platform does at
// launch (initManagerOnStart).
XRRuntimeState& XRState();

}  // namespace Engine
