#include "platform/render/RenderComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/LODGroup.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

// Each type is registered by the macro in its own .cpp.
#define ZORVIK_RENDER_COMPONENTS(X) \
    X(Engine::LODGroup)             \
    X(Engine::MeshFilter)           \
    X(Engine::MeshRenderer)

ZORVIK_RENDER_COMPONENTS(ZORVIK_DECLARE_COMPONENT)

namespace Engine {

void RegisterRenderComponents() {
    // Once: the first registration of a type wins and a second is only reported.
    static const bool registered = [] {
        ZORVIK_RENDER_COMPONENTS(ZORVIK_CALL_COMPONENT)
        return true;
    }();
    (void)registered;
}

}  // namespace Engine
