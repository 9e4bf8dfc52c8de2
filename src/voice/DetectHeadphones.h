#pragma once
// Whether headphones are connected, class-wide per runtime. The component
// sets it true when it starts and nothing clears it, so the transmitter and
// the join rules treat every device as wearing headphones. The polling check
// (headphonesStateCheckTask) is started only by onGotAndroidPermissions,
// which the component does not subscribe: it stays off, isRunning false.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

struct GotAndroidPermissions;

class DetectHeadphones : public BaseComponent {
public:
    // Seconds between checks while connected and while not.
    static constexpr double kConnectedCheck_s = 3.0;
    static constexpr double kDisconnectedCheck_s = 1.0;

    static bool HeadphonesConnected();
    // The headphone check has been started (never cleared).
    static bool isRunning();
    // For tests of the rules that read the flag.
    static void SetHeadphonesConnected(bool connected);

    // The plug-in's answer; the argument is not used.
    static bool HeadphonesAreConnected(bool unused = false);

    void Start() override;
    void OnApplicationQuit() override;

    void onGotAndroidPermissions(const void* sender, GotAndroidPermissions& e);
    Engine::Coroutine headphonesStateCheckTask();

    // While it exists the sessions ask it (their invite and join rules).
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&);
        ~ClassState();
        ClassState(const ClassState&) = delete;
        ClassState& operator=(const ClassState&) = delete;
        bool connected = false;
        bool running = false;
    };
    static ClassState& Class();
};

}  // namespace Zorvik
