#pragma once
// The AR start-up UI (tip box, accept bubble, drop-plane bubble). So far what
// the reality switch and its fallback button ask of it: closing it, and
// whether it is open.

#include "foundation/BaseComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class ARStartup : public BaseComponent {
public:
    struct State {
        explicit State(Engine::Runtime&) {}
        bool open = false;
    };
    // The AR start-up UI is open.
    static bool open();
    static void SetOpen(bool isOpen);

    Engine::Ref<Engine::GameObject> m_tipBox;
    Engine::Ref<Engine::GameObject> m_acceptBubble;
    Engine::Ref<Engine::GameObject> m_dropPlaneBubble;

    // Removes the tip box and the accept bubble (and the drop-plane bubble
    // too when asked) and marks the start-up UI closed.
    void makeUIADistantMemory(bool removeDropPlane);
};

}  // namespace Zorvik
