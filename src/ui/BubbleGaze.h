#pragma once
// Which bubble the user's gaze rests on (lookingAt; none when it rests on
// none). The command-line benchmark clears it so that nothing stays selected.

#include "platform/engine/Ref.h"
#include "ui/BubbleNode2.h"

namespace Engine {
class Runtime;
}

namespace Zorvik {

class BubbleGaze {
public:
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        Engine::Ref<BubbleNode2> lookingAt;
    };
    static ClassState& Class();

    static BubbleNode2* lookingAt() { return Class().lookingAt.get(); }
    static void SetLookingAt(BubbleNode2* bubble) { Class().lookingAt = Engine::Ref<BubbleNode2>(bubble); }
};

}  // namespace Zorvik
