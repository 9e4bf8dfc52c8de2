/*
 * Implements the display and input subsystems and the list through which they are found. Instances
 * live in XRRuntimeState and are filtered by type and by not being destroyed each time a list is
 * asked for. Starting or stopping a display recomputes whether the XR display as a whole runs,
 * while an input subsystem answers from its loader's description entry.
 */
#include "platform/xr/XRSubsystem.h"

#include "platform/xr/XRDisplay.h"
#include "platform/xr/XRRuntimeState.h"

namespace Engine {

namespace {

struct ModeName {
    TrackingOriginModeFlags mode;
    const char* name;
};
// The order here is the order of names in ToString.
constexpr ModeName kModes[] = {{TrackingOriginModeFlags::Device, "Device"},
                               {TrackingOriginModeFlags::Floor, "Floor"},
                               {TrackingOriginModeFlags::TrackingReference, "TrackingReference"},
                               {TrackingOriginModeFlags::Unbounded, "Unbounded"}};

// A name not in the table gives Unknown, which is 0 and so adds no bit to a set of modes.
TrackingOriginModeFlags ModeFromName(const std::string& name) {
    for (const ModeName& m : kModes)
        if (name == m.name) return m.mode;
    return TrackingOriginModeFlags::Unknown;
}

int Bits(TrackingOriginModeFlags m) { return static_cast<int>(m); }

bool AnyDisplayRunning() {
    for (XRDisplaySubsystem* d : XRSubsystems::Displays())
        if (d->running()) return true;
    return false;
}

template <class T>
void Live(std::vector<T*>& out) {
    out.clear();
    // Destroyed instances stay in the vector, so each listing has to skip them; the cast then
    // keeps those of the wanted kind.
    for (const auto& s : XRState().subsystems)
        if (!s->destroyed())
            if (auto* t = dynamic_cast<T*>(s.get())) out.push_back(t);
}

template <class T>
std::vector<T*> Live() {
    std::vector<T*> out;
    Live(out);
    return out;
}

}  // namespace

std::string ToString(TrackingOriginModeFlags modes) {
    std::string out;
    // Value 3 holds bits 1 and 2 and gives "Device, Floor"; 0 matches no row and falls through to
    // "Unknown".
    for (const ModeName& m : kModes)
        if (Bits(modes) & Bits(m.mode)) out += (out.empty() ? "" : ", ") + std::string(m.name);
    return out.empty() ? "Unknown" : out;
}

void XRSubsystem::Start() {
    // A destroyed subsystem stays stopped, whoever still holds it.
    if (!m_destroyed) m_running = true;
}

void XRSubsystem::Stop() { m_running = false; }

void XRSubsystem::Destroy() {
    // Stop is virtual, so a display's override also updates the XR display before the instance
    // drops off the list.
    Stop();
    m_destroyed = true;
}

void XRDisplaySubsystem::Start() {
    XRSubsystem::Start();
    // Asked of all live displays, not just this one: with two running, stopping one leaves the XR
    // display on.
    XRDisplay::SetRunning(AnyDisplayRunning());
}

void XRDisplaySubsystem::Stop() {
    XRSubsystem::Stop();
    XRDisplay::SetRunning(AnyDisplayRunning());
}

XRInputSubsystem::XRInputSubsystem(XRSubsystemDescriptor descriptor) : XRSubsystem(std::move(descriptor)) {
    m_origin = ModeFromName(this->descriptor().loader.value("origin", std::string()));
}

TrackingOriginModeFlags XRInputSubsystem::GetSupportedTrackingOriginModes() const {
    int bits = 0;
    if (auto modes = descriptor().loader.find("originModes"); modes != descriptor().loader.end() && modes->is_array())
        for (const auto& m : *modes)
            if (m.is_string()) bits |= Bits(ModeFromName(m.get<std::string>()));
    return static_cast<TrackingOriginModeFlags>(bits);
}

bool XRInputSubsystem::TrySetTrackingOriginMode(TrackingOriginModeFlags mode) {
    if (descriptor().loader.value("refuseOrigin", false)) return false;
    // With Device and Floor supported the bits are 3: Floor (2) shares one and passes,
    // TrackingReference (4) and Unknown (0) share none and are refused.
    if (!(Bits(GetSupportedTrackingOriginModes()) & Bits(mode))) return false;
    m_origin = mode;
    return true;
}

bool XRInputSubsystem::TryGetInputDevices(std::vector<std::string>& devices) const {
    // Cleared first, so a failed read leaves an empty list and no old names.
    devices.clear();
    if (descriptor().loader.value("devicesUnreadable", false)) return false;
    if (auto list = descriptor().loader.find("devices"); list != descriptor().loader.end() && list->is_array())
        for (const auto& d : *list)
            if (d.is_string()) devices.push_back(d.get<std::string>());
    return true;
}

std::vector<XRDisplaySubsystem*> XRSubsystems::Displays() { return Live<XRDisplaySubsystem>(); }
std::vector<XRInputSubsystem*> XRSubsystems::Inputs() { return Live<XRInputSubsystem>(); }
void XRSubsystems::Displays(std::vector<XRDisplaySubsystem*>& out) { Live(out); }
void XRSubsystems::Inputs(std::vector<XRInputSubsystem*>& out) { Live(out); }

XRSubsystem* XRSubsystems::Create(const XRSubsystemDescriptor& descriptor) {
    XRRuntimeState& s = XRState();
    if (descriptor.display)
        s.subsystems.push_back(std::make_unique<XRDisplaySubsystem>(descriptor));
    else
        s.subsystems.push_back(std::make_unique<XRInputSubsystem>(descriptor));
    // The vector may move its unique_ptrs as it grows, but not the instances, so this pointer
    // stays good.
    return s.subsystems.back().get();
}

bool XRSubsystems::TryGetHeadUserPresence(bool& present) {
    // On failure `present` is left untouched, so callers must look at the result first.
    auto v = XRState().xr.find("userPresence");
    if (v == XRState().xr.end() || !v->is_boolean()) return false;
    present = v->get<bool>();
    return true;
}

}  // namespace Engine
