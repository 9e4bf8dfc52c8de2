#include "platform/xr/XrComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/xr/TrackedPoseDriver.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_XR_COMPONENTS(X) X(Engine::TrackedPoseDriver)

ZORVIK_XR_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterXrComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_XR_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
