#pragma once
// Whether headphones or a headset are connected, class-wide per runtime.
// Read from the device description ("audio.headphonesConnected"); a device
// that does not say has no open speaker that could echo into the microphone,
// so it counts as connected. The audio route can set it when it changes.

#include <optional>

namespace Engine {
class Runtime;
}

namespace Zorvik {

class DetectHeadphones {
public:
    static constexpr const char* DeviceKey = "audio.headphonesConnected";

    static bool HeadphonesConnected();
    // The periodic headphone check runs; none does yet, so false.
    static bool isRunning() { return false; }
    // Overrides the device's answer; none returns to it.
    static void SetHeadphonesConnected(std::optional<bool> connected);

    // While it exists the sessions ask it (their invite and join rules).
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&);
        ~ClassState();
        ClassState(const ClassState&) = delete;
        ClassState& operator=(const ClassState&) = delete;
        std::optional<bool> connected;
    };
    static ClassState& Class();
};

}  // namespace Zorvik
