#include "platform/ar/ArComponents.h"

#include <string_view>

#include "platform/ar/ARCoreBackgroundRenderer.h"
#include "platform/ar/ARCoreCameraConfigFilter.h"
#include "platform/ar/ARCoreSession.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Resources.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_AR_COMPONENTS(X) \
    X(Engine::ARCoreSession)    \
    X(Engine::ARCoreBackgroundRenderer)

ZORVIK_AR_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterArComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_AR_COMPONENTS(ZORVIK_CALL_COMPONENT)
        Resources::RegisterKind({"ARCoreCameraConfigFilter", 50, [](std::string_view e) { return e == ".arfilter"; },
                                 &ARCoreCameraConfigFilter::FromFile});
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
