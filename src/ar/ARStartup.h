#pragma once
// The AR start-up UI (tip box, accept bubble, drop-plane bubble). So far what
// the reality switch, its fallback button and AR support ask of it: closing
// it, whether it is open, whether its creator wants the tutorials, and
// whether the user has finished.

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
        bool finished = false;
        bool displayTutorials = true;
    };
    // The AR start-up UI is open.
    static bool open();
    static void SetOpen(bool isOpen);
    // The user has finished the start-up (ARStartup.Finished).
    static bool finished();
    static void SetFinished(bool isFinished);
    // Set by the creator before it makes the menu: hide the experience and
    // show the intro until a surface is chosen.
    static bool DisplayTutorials();
    static void SetDisplayTutorials(bool display);

    Engine::Ref<Engine::GameObject> m_tipBox;
    Engine::Ref<Engine::GameObject> m_acceptBubble;
    Engine::Ref<Engine::GameObject> m_dropPlaneBubble;

    // Removes the tip box and the accept bubble (and the drop-plane bubble
    // too when asked) and marks the start-up UI closed.
    void makeUIADistantMemory(bool removeDropPlane);
};

}  // namespace Zorvik
