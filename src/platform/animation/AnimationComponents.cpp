#include "platform/animation/AnimationComponents.h"

#include "platform/animation/Animator.h"
#include "platform/engine/ComponentRegistry.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_ANIMATION_COMPONENTS(X) X(Engine::Animator)

ZORVIK_ANIMATION_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterAnimationComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_ANIMATION_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
