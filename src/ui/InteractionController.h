#pragma once
// The global input block: input is blocked while the count of blocks is
// above 0. Each DisableInput adds one and each EnableInput takes one away;
// the count never goes below 0, so an extra release cannot bank a block.

namespace Engine {
class Runtime;
}

namespace Zorvik {

class InteractionController {
public:
    class ClassState {
    public:
        explicit ClassState(Engine::Runtime&) {}
        int inputDisabledCount = 0;
    };
    static ClassState& Class();

    static void DisableInput();
    static void EnableInput();
    static int inputDisabledCount() { return Class().inputDisabledCount; }
    static bool InputDisabled() { return Class().inputDisabledCount > 0; }
};

}  // namespace Zorvik
