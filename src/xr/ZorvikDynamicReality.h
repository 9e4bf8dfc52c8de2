#pragma once
// The reality switch: which reality the user is in (stereo VR, the phone's
// magic window, AR) and which one a running switch goes to.

#include "foundation/BaseComponent.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ZorvikDynamicReality : public BaseComponent {
public:
    enum class Reality { Invalid = 0, Virtual = 1, Augmented = 2, Switching = 3, MagicWindow = 4 };

    // Per-runtime state behind the static queries.
    struct State {
        explicit State(Engine::Runtime&) {}
        Reality current = Reality::Invalid;
        Reality target = Reality::Invalid;
    };

    static Reality CurrentReality();
    static Reality TargetReality();
    static void SetCurrentReality(Reality reality);
    static void SetTargetReality(Reality reality);

    // The view-mode queries (AppState's isAR and isMagicWindow read these):
    // AR when the target reality is augmented; magic window in the virtual
    // or magic-window reality while no XR display runs, and in any other
    // reality (augmented, switching, invalid).
    static bool isAR();
    static bool isMagicWindow();
};

}  // namespace Zorvik
