#pragma once
// The XR runtime's settings and loader manager, as the device description
// has them (its "xr" member; the defaults give one loader that starts and
// draws nothing):
//
//   "xr": {
//     "settings": true,              false: no settings instance at all
//     "settingsAfter_s": 2,          the settings exist only from this time on
//     "initManagerOnStart": false,   the platform starts XR with the app
//     "manager": true,               false: settings without a loader manager
//     "loaders": [{"name": "Viewer", "display": "Viewer Display",
//                  "input": "Viewer Input", "devices": ["Head"],
//                  "originModes": ["Device", "Floor"]},
//                 {"name": "Gone", "dead": true}],   an entry that no longer exists
//     "userPresence": true
//   }
//
// Per runtime, read when first asked.

#include <optional>
#include <string>
#include <vector>

namespace Engine {

class XRLoader;

class XRManagerSettings {
public:
    // In order; null for an entry that no longer exists.
    std::vector<XRLoader*> activeLoaders() const;
    // The loader the manager initialised; null when none.
    XRLoader* activeLoader() const;
    // Initialises the first loader that initialises and makes it active.
    void InitializeLoaderSync();
    void StartSubsystems();
    void StopSubsystems();
    void DeinitializeLoader();
};

class XRGeneralSettings {
public:
    // Null while the settings do not exist.
    static XRGeneralSettings* Instance();
    bool InitManagerOnStart() const;
    // Null without a loader manager.
    XRManagerSettings* Manager();
};

// Loading a device by name: the empty name loads none, so nothing renders in
// stereo (every display subsystem stops).
class XRSettings {
public:
    static void LoadDeviceByName(const std::string& name);
    // The name last asked for; none before any.
    static const std::optional<std::string>& loadedDeviceName();
};

}  // namespace Engine
