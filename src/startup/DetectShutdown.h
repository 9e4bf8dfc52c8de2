#pragma once
// Owns the ordered graceful shutdown, the exit confirmation the options menu
// asks for, and the shutting-down flag set when the app quits.

#include "foundation/BaseComponent.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class DetectShutdown : public BaseComponent {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        // The component that runs the exit confirmation; set when it starts.
        Engine::Ref<DetectShutdown> thisobj;
    };
    static DetectShutdown* thisobj();

    // Flags the shutdown and takes the long-lived managers down in order,
    // skipping any that does not exist. Synchronous.
    static void gracefullShutdown();
    // The exit entry of the options menu: closes the menu, asks yes/no and
    // quits on yes. Nothing happens without a started component.
    static void HandleOptionsMenuQuit();

    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    Engine::Coroutine HandleExit();
};

}  // namespace Zorvik
