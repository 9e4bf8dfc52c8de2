#pragma once
// Vibration of the XR runtime's hand devices, per runtime. Headless, no
// device vibrates: the runtime keeps what each hand was told, which is the
// device's side of the exchange (tests read it as they read poses from
// InputTracking).
//
//   Engine::XRHaptics::SendHapticImpulse(Engine::XRNode::LeftHand, 0.1f, 0.1f);

#include <array>
#include <vector>

#include "platform/xr/XRNode.h"

namespace Engine {

class XRHaptics {
public:
    struct Impulse {
        double time_s = 0;  // Time::time of the frame it was sent in
        float amplitude = 0;
        float duration_s = 0;
    };

    // A pulse of amplitude 0..1 (clamped) lasting duration_s.
    static void SendHapticImpulse(XRNode node, float amplitude, float duration_s);
    // A vibration that lasts until changed; 0 stops it.
    static void SetContinuous(XRNode node, float amplitude);

    // The device's side.
    static const std::vector<Impulse>& Impulses(XRNode node);
    static float Continuous(XRNode node);

    // Per-runtime device state (a Runtime service). Each node keeps its
    // latest impulses only, so a long run does not grow without end.
    struct State {
        static constexpr std::size_t kKeptImpulses = 256;
        struct Device {
            std::vector<Impulse> impulses;
            float continuous = 0;
        };
        std::array<Device, 9> nodes{};
    };
};

}  // namespace Engine
