/*
 * Builds the XR state from the device description's "xr" object, or from a headless default when
 * there is none, and hands it out through XRState(). The first XRState() call on a state also
 * starts the loader and its subsystems if the settings ask for it.
 */
#include "platform/xr/XRRuntimeState.h"

#include "platform/engine/DeviceDescription.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

// One loader that starts and draws nothing.
nlohmann::json DefaultXr() {
    return nlohmann::json::parse(R"({"loaders": [{"name": "Headless", "display": "Headless Display",
        "input": "Headless Input", "devices": ["Head"], "originModes": ["Device", "Floor"], "origin": "Floor"}]})");
}

}  // namespace

XRRuntimeState::XRRuntimeState(Runtime& runtime) {
    auto described = runtime.Service<DeviceDescription>().Find("xr");
    xr = described && described->is_object() ? *described : DefaultXr();
    if (auto list = xr.find("loaders"); list != xr.end() && list->is_array()) {
        for (const auto& entry : *list) {
            // A dead or malformed entry still takes a slot, so indices here match those in the
            // description.
            if (!entry.is_object() || entry.value("dead", false))
                loaders.push_back(nullptr);
            else
                loaders.push_back(std::make_unique<XRLoader>(entry));
        }
    }
}

XRRuntimeState& XRState() {
    XRRuntimeState& s = Runtime::Get().Service<XRRuntimeState>();
    if (!s.launched) {
        // Set before the launch work: a nested XRState() call, such as the one in
        // XRSubsystems::Create, then returns at once instead of launching again.
        s.launched = true;
        XRGeneralSettings* settings = XRGeneralSettings::Instance();
        if (settings && settings->InitManagerOnStart() && settings->Manager()) {
            settings->Manager()->InitializeLoaderSync();
            settings->Manager()->StartSubsystems();
        }
    }
    return s;
}

}  // namespace Engine
