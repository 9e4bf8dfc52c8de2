#include "platform/ui/UiComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/CanvasGroup.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_UI_COMPONENTS(X) X(Engine::CanvasGroup)

ZORVIK_UI_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterUiComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_UI_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
