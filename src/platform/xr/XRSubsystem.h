#pragma once
// The XR runtime's display and input subsystems. A loader makes them when it
// initialises; the platform lists the live instances (XRSubsystems). A
// destroyed subsystem leaves the list and is remembered only by its
// descriptor, from which a new instance of the same kind can be made.
//
// What a subsystem is comes from its loader's entry in the device description
// (XRGeneralSettings.h):
//   "display": "Viewer Display"          the display subsystem's id
//   "input": "Viewer Input"              the input subsystem's id
//   "devices": ["Head"]                  the input subsystem's device list
//   "devicesUnreadable": true            the list cannot be read
//   "originModes": ["Device", "Floor"]   supported tracking origins
//   "origin": "Floor"                    the current one at start
//   "refuseOrigin": true                 origin changes are refused
// A running display subsystem is what makes the XR display (XRDisplay.h) run.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine {

enum class TrackingOriginModeFlags : int {
    Unknown = 0,
    Device = 1,
    Floor = 2,
    TrackingReference = 4,
    Unbounded = 8,
};
// "Device, Floor"; "Unknown" for none.
std::string ToString(TrackingOriginModeFlags modes);

struct XRSubsystemDescriptor {
    std::string id;
    bool display = false;  // else input
    nlohmann::json loader;  // the loader's description entry
};

class XRSubsystem {
public:
    virtual ~XRSubsystem() = default;
    const XRSubsystemDescriptor& descriptor() const noexcept { return m_descriptor; }
    const std::string& id() const noexcept { return m_descriptor.id; }
    bool running() const noexcept { return m_running; }
    virtual void Start();
    virtual void Stop();
    // Stops it and takes it off the platform's list.
    void Destroy();
    bool destroyed() const noexcept { return m_destroyed; }

protected:
    explicit XRSubsystem(XRSubsystemDescriptor descriptor) : m_descriptor(std::move(descriptor)) {}

private:
    XRSubsystemDescriptor m_descriptor;
    bool m_running = false;
    bool m_destroyed = false;
};

class XRDisplaySubsystem : public XRSubsystem {
public:
    explicit XRDisplaySubsystem(XRSubsystemDescriptor descriptor) : XRSubsystem(std::move(descriptor)) {}
    void Start() override;
    void Stop() override;
};

class XRInputSubsystem : public XRSubsystem {
public:
    explicit XRInputSubsystem(XRSubsystemDescriptor descriptor);
    TrackingOriginModeFlags GetSupportedTrackingOriginModes() const;
    TrackingOriginModeFlags GetTrackingOriginMode() const noexcept { return m_origin; }
    // False when refused or not supported.
    bool TrySetTrackingOriginMode(TrackingOriginModeFlags mode);
    // False when the list cannot be read.
    bool TryGetInputDevices(std::vector<std::string>& devices) const;

private:
    TrackingOriginModeFlags m_origin = TrackingOriginModeFlags::Unknown;
};

// The platform's list of live subsystem instances, in creation order.
class XRSubsystems {
public:
    static std::vector<XRDisplaySubsystem*> Displays();
    static std::vector<XRInputSubsystem*> Inputs();
    // The same into `out`, reusing its storage: for readers that ask every frame.
    static void Displays(std::vector<XRDisplaySubsystem*>& out);
    static void Inputs(std::vector<XRInputSubsystem*>& out);
    // A new, stopped instance of the descriptor's kind, listed.
    static XRSubsystem* Create(const XRSubsystemDescriptor& descriptor);
    // The head device's user-presence feature ("xr.userPresence"); false
    // when it cannot be read.
    static bool TryGetHeadUserPresence(bool& present);
};

}  // namespace Engine
