/*
 * Records, for each XR node, the pulses sent and the continuous level. The two are independent:
 * sending a pulse leaves the continuous level as it is.
 */
#include "platform/xr/XRHaptics.h"

#include <algorithm>

#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Engine {

namespace {

XRHaptics::State::Device& DeviceOf(XRNode node) {
    return Runtime::Get().Service<XRHaptics::State>().nodes.at(static_cast<std::size_t>(node));
}

}  // namespace

void XRHaptics::SendHapticImpulse(XRNode node, float amplitude, float duration_s) {
    auto& impulses = DeviceOf(node).impulses;
    // At 256 entries the oldest makes room first, so the list stays in sending order.
    if (impulses.size() >= State::kKeptImpulses) impulses.erase(impulses.begin());
    impulses.push_back({Time::time(), std::clamp(amplitude, 0.0f, 1.0f), std::max(0.0f, duration_s)});
}

void XRHaptics::SetContinuous(XRNode node, float amplitude) { DeviceOf(node).continuous = std::clamp(amplitude, 0.0f, 1.0f); }

// This is the live list, so a later pulse to the node changes it.
const std::vector<XRHaptics::Impulse>& XRHaptics::Impulses(XRNode node) { return DeviceOf(node).impulses; }

float XRHaptics::Continuous(XRNode node) { return DeviceOf(node).continuous; }

}  // namespace Engine
